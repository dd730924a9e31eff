// Slim cylinders: the middle's colour turning into the edges' as a cylinder's surface turns from
// the eye, edges smoothed over a pixel. A band thinner than a pixel fades with its width instead
// of breaking into dots.
in vec3 MiddleColor;
in vec3 EdgeColor;
#if defined(AS_THIN_LINE)
noperspective in float RadiusPixels;
#elif defined(AS_LINE)
in vec3 OtherEdgeColor;
noperspective in float RadiusPixels;
flat in vec4 AxisWindow;
flat in vec2 AxisNormal;
#else
in float Across;
flat in float Widening;
flat in float RadiusPixels;
#endif

out vec4 FragColor;

void main()
{
#if defined(AS_THIN_LINE)
    FragColor = vec4(MiddleColor, min(2.0 * RadiusPixels, 1.0));
#else
#ifdef AS_LINE
    // The same for every pixel of the line: its vertices work it out once.
    float signedPixels = dot(gl_FragCoord.xy - AxisWindow.xy, AxisNormal);
    float fromAxis = abs(signedPixels) / max(RadiusPixels, 1e-6); // in radii
    vec3 edgeColor = signedPixels >= 0.0 ? EdgeColor : OtherEdgeColor;
#else
    float fromAxis = abs(Across) * Widening; // in radii
    vec3 edgeColor = EdgeColor;
#endif
    float coverage = clamp((1.0 - fromAxis) * RadiusPixels + 0.5, 0.0, 1.0) * min(2.0 * RadiusPixels, 1.0);
    if (coverage <= 0.0)
        discard;
    float turned = min(fromAxis * fromAxis, 1.0);
    FragColor = vec4(mix(MiddleColor, edgeColor, turned), coverage);
#endif
}
