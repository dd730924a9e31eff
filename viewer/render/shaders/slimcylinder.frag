// Slim cylinders: the middle's colour turning into the edges' as a cylinder's surface turns from
// the eye, edges smoothed over a pixel. A band thinner than a pixel fades with its width instead
// of breaking into dots.
in vec3 MiddleColor;
in vec3 EdgeColor;
in float Across;
flat in float Widening;
flat in float RadiusPixels;

out vec4 FragColor;

void main()
{
    float fromAxis = abs(Across) * Widening; // in radii
    float coverage = clamp((1.0 - fromAxis) * RadiusPixels + 0.5, 0.0, 1.0) * min(2.0 * RadiusPixels, 1.0);
    if (coverage <= 0.0)
        discard;
    float turned = min(fromAxis * fromAxis, 1.0);
    FragColor = vec4(mix(MiddleColor, EdgeColor, turned), coverage);
}
