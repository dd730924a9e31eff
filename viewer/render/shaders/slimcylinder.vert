// Slim cylinders (stems, bars): a band along the axis, turned to face the eye, as wide as the
// cylinder plus half a pixel each side for the soft edge. Lit here, along the middle and along
// each edge, which is all a cylinder a few pixels wide needs; the fragment shader only blends.
layout(location = 0) in vec2 Corner;     // x: -1 at the first end, +1 at the other; y: -1 or 1 across
layout(location = 1) in vec4 EndRadius;  // world: the first end of the axis, and the radius
layout(location = 2) in vec3 OtherEnd;   // world
layout(location = 3) in vec4 AmbientIn;
layout(location = 4) in vec4 DiffuseIn;
layout(location = 5) in vec4 SpecularIn; // a: shininess / 128

uniform mat4 View;
uniform mat4 Projection;
uniform float PixelScale;
uniform float NearPlane;

out vec3 MiddleColor;
out vec3 EdgeColor;
out float Across;       // -1..1 across the band
flat out float Widening; // the band's half width over the cylinder's radius
flat out float RadiusPixels;

void Skip()
{
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // outside the clip volume
    MiddleColor = EdgeColor = vec3(0.0);
    Across = 0.0;
    Widening = 1.0;
    RadiusPixels = 0.0;
}

void main()
{
    // The view only turns and moves, so lengths stay as they are in the world.
    vec3 a = (View * vec4(EndRadius.xyz, 1.0)).xyz;
    vec3 b = (View * vec4(OtherEnd, 1.0)).xyz;
    float radius = EndRadius.w;
    if (radius <= 0.0 || a == b) {
        Skip();
        return;
    }
    if (!Orthographic) {
        // Only the part in front of the near plane can be seen.
        float nearest = NearPlane + radius;
        float depthA = -a.z;
        float depthB = -b.z;
        if (depthA < nearest && depthB < nearest) {
            Skip();
            return;
        }
        if (depthA < nearest)
            a = mix(a, b, (nearest - depthA) / (depthB - depthA));
        if (depthB < nearest)
            b = mix(b, a, (nearest - depthB) / (depthA - depthB));
    }
    vec3 end = Corner.x < 0.0 ? a : b;
    vec3 axis = normalize(b - a);
    vec3 towardsEye = TowardsViewer(end);
    vec3 side = cross(axis, towardsEye);
    float sideLength = length(side);
    if (sideLength < 1e-4) {
        Skip(); // seen along its axis: only its end, smaller than the sphere it carries
        return;
    }
    side /= sideLength;
    vec3 facing = cross(side, axis); // square to the axis, towards the eye

    // The middle of the band is the cylinder's centre line; the edges are where the radius ends.
    float pixel = PixelScale * (Orthographic ? 1.0 : -end.z);
    float halfWidth = radius + 0.5 * pixel;
    gl_Position = Projection * vec4(end + side * (Corner.y * halfWidth), 1.0);
    Across = Corner.y;
    Widening = halfWidth / radius;
    RadiusPixels = radius / pixel;

    vec3 edgeNormal = side * Corner.y;
    MiddleColor = Shade(end + facing * radius, facing, AmbientIn.rgb, DiffuseIn.rgb, SpecularIn.rgb, SpecularIn.a * 128.0);
    EdgeColor = Shade(end + edgeNormal * radius, edgeNormal, AmbientIn.rgb, DiffuseIn.rgb, SpecularIn.rgb,
                      SpecularIn.a * 128.0);
}
