// Slim cylinders (stems, bars), lit here along the middle and along each edge, which is all a
// cylinder a few pixels wide needs; the fragment shader only blends.
// As a band (the default): a quad along the axis, turned to face the eye, as wide as the cylinder
// plus half a pixel each side for the soft edge.
// As a line (AS_LINE): the axis itself, drawn as a wide line whose width the batch chose to hold
// the cylinder; the fragment shader measures each pixel's distance from the axis on the screen.
// llvmpipe fills a wide line as one primitive, where a band takes two long triangles.
// As a thin line (AS_THIN_LINE, frames in motion): a line one pixel wide in the middle's colour
// without its highlight, for cylinders thinner than about a pixel and a half.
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
#if defined(AS_THIN_LINE)
uniform float DevicePixelRatio; // device pixels per window pixel

noperspective out float RadiusPixels; // device pixels
#elif defined(AS_LINE)
uniform vec2 FramebufferSize;   // device pixels
uniform float DevicePixelRatio; // device pixels per window pixel

out vec3 OtherEdgeColor;             // the edge on the other side of the axis
noperspective out float RadiusPixels; // device pixels; 1 / depth runs straight across the screen
flat out vec4 AxisWindow;            // the axis's two ends in device pixels
flat out vec2 AxisNormal;            // the screen's unit normal of the axis, once for the line
#else
out float Across;        // -1..1 across the band
flat out float Widening; // the band's half width over the cylinder's radius
flat out float RadiusPixels;
#endif

void Skip()
{
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // outside the clip volume
    MiddleColor = EdgeColor = vec3(0.0);
    RadiusPixels = 0.0;
#if defined(AS_THIN_LINE)
#elif defined(AS_LINE)
    OtherEdgeColor = vec3(0.0);
    AxisWindow = vec4(0.0);
    AxisNormal = vec2(0.0);
#else
    Across = 0.0;
    Widening = 1.0;
#endif
}

vec3 SideAt(vec3 point, vec3 axis)
{
    return cross(axis, TowardsViewer(point));
}

vec3 ShadeAt(vec3 point, vec3 normal)
{
    return Shade(point, normal, AmbientIn.rgb, DiffuseIn.rgb, SpecularIn.rgb, SpecularIn.a * 128.0);
}

#if defined(AS_LINE) && !defined(AS_THIN_LINE)
vec2 WindowOf(vec4 clip)
{
    return (clip.xy / clip.w * 0.5 + 0.5) * FramebufferSize;
}
#endif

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
#if defined(AS_LINE) || defined(AS_THIN_LINE)
    // Both ends of a line must agree on whether it is drawn.
    if (length(SideAt(a, axis)) < 1e-4 || length(SideAt(b, axis)) < 1e-4) {
#else
    if (length(SideAt(end, axis)) < 1e-4) {
#endif
        Skip(); // seen along its axis: only its end, smaller than the sphere it carries
        return;
    }
    vec3 side = normalize(SideAt(end, axis));
    vec3 facing = cross(side, axis); // square to the axis, towards the eye
    float pixel = PixelScale * (Orthographic ? 1.0 : -end.z);
#if defined(AS_THIN_LINE)
    MiddleColor = ShadeMatte(end + facing * radius, facing, AmbientIn.rgb, DiffuseIn.rgb);
#else
    MiddleColor = ShadeAt(end + facing * radius, facing);
#endif

#if defined(AS_THIN_LINE)
    // Thinner than the pixel its line fills: the middle's colour, as opaque as the cylinder is wide.
    gl_Position = Projection * vec4(end, 1.0);
    RadiusPixels = radius / pixel * DevicePixelRatio;
    EdgeColor = MiddleColor;
#elif defined(AS_LINE)
    vec4 clipA = Projection * vec4(a, 1.0);
    vec4 clipB = Projection * vec4(b, 1.0);
    vec4 clipEnd = Corner.x < 0.0 ? clipA : clipB;
    gl_Position = clipEnd;
    AxisWindow = vec4(WindowOf(clipA), WindowOf(clipB));
    RadiusPixels = radius / pixel * DevicePixelRatio;
    // EdgeColor belongs to the side the screen normal of the axis points to.
    vec2 along = AxisWindow.zw - AxisWindow.xy;
    vec2 normal = vec2(-along.y, along.x);
    AxisNormal = normal / max(length(along), 1e-6);
    vec2 sideOnScreen = WindowOf(Projection * vec4(end + side * radius, 1.0)) - WindowOf(clipEnd);
    vec3 edgeNormal = dot(sideOnScreen, normal) >= 0.0 ? side : -side;
    EdgeColor = ShadeAt(end + edgeNormal * radius, edgeNormal);
    OtherEdgeColor = ShadeAt(end - edgeNormal * radius, -edgeNormal);
#else
    // The middle of the band is the cylinder's centre line; the edges are where the radius ends.
    float halfWidth = radius + 0.5 * pixel;
    gl_Position = Projection * vec4(end + side * (Corner.y * halfWidth), 1.0);
    Across = Corner.y;
    Widening = halfWidth / radius;
    RadiusPixels = radius / pixel;
    vec3 edgeNormal = side * Corner.y;
    EdgeColor = ShadeAt(end + edgeNormal * radius, edgeNormal);
#endif
}
