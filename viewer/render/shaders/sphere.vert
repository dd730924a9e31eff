// Sphere impostors: one quad per sphere, facing the eye at the sphere's nearest point and just
// large enough to hold its outline plus a pixel of soft rim; the fragment shader traces the sphere.
// The quad's own depth is the depth test's: writing a traced depth would stop the rasteriser from
// dropping hidden fragments before shading them, and spheres seldom cut into each other.
layout(location = 0) in vec2 Corner;       // -1..1
layout(location = 1) in vec4 CenterRadius; // world centre and radius
layout(location = 2) in vec4 AmbientIn;
layout(location = 3) in vec4 DiffuseIn;
layout(location = 4) in vec4 SpecularIn;   // a: shininess / 128

uniform mat4 View;
uniform mat4 Projection;
uniform float PixelScale;
#ifdef AS_POINT
// Frames in motion, perspective only: one point per sphere, a square on the screen as large as the
// quad's outline there, the fragment shader finding each pixel's ray from its place.
uniform vec2 FramebufferSize; // device pixels

vec2 WindowOf(vec4 clip)
{
    return (clip.xy / clip.w * 0.5 + 0.5) * FramebufferSize;
}
#endif

out vec3 QuadPoint; // view space
flat out vec3 Center;
flat out float Radius;
flat out vec3 Ambient;
flat out vec3 Diffuse;
flat out vec4 Specular;

void main()
{
    Center = (View * vec4(CenterRadius.xyz, 1.0)).xyz;
    Radius = CenterRadius.w;
    Ambient = AmbientIn.rgb;
    Diffuse = DiffuseIn.rgb;
    Specular = vec4(SpecularIn.rgb, SpecularIn.a * 128.0);

    if (Radius <= 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // outside the clip volume: nothing drawn
        return;
    }
    vec3 across = vec3(1.0, 0.0, 0.0);
    vec3 up = vec3(0.0, 1.0, 0.0);
    float halfSize = Radius + PixelScale;
    vec3 front = Center + vec3(0.0, 0.0, Radius);
    if (!Orthographic) {
        float distance = length(Center);
        if (distance <= Radius * 1.001) {
            gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // the eye is inside: nothing to draw
            return;
        }
        vec3 towardsEye = -Center / distance;
        across = normalize(cross(abs(towardsEye.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0), towardsEye));
        up = cross(towardsEye, across);
        // The outline is the circle where the cone from the eye touches the sphere; seen in the
        // plane through the sphere's nearest point it has this radius.
        float planeDistance = distance - Radius;
        halfSize = Radius * planeDistance / sqrt(distance * distance - Radius * Radius) + PixelScale * planeDistance;
        front = Center + towardsEye * Radius;
    }
#ifdef AS_POINT
    // The projection is linear: the quad's corners are its front's place in clip space plus and
    // minus its two sides', three products instead of five.
    vec4 frontClip = Projection * vec4(front, 1.0);
    vec4 acrossClip = Projection * vec4(across * halfSize, 0.0);
    vec4 upClip = Projection * vec4(up * halfSize, 0.0);
    vec2 low = vec2(1e30);
    vec2 high = vec2(-1e30);
    for (int i = 0; i < 4; ++i) {
        vec2 corner = vec2(i % 2 == 0 ? -1.0 : 1.0, i < 2 ? -1.0 : 1.0);
        vec4 clip = frontClip + acrossClip * corner.x + upClip * corner.y;
        if (clip.w <= 0.0) {
            gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // reaches behind the eye: left to the quads
            return;
        }
        vec2 window = WindowOf(clip);
        low = min(low, window);
        high = max(high, window);
    }
    vec2 middle = (low + high) * 0.5;
    QuadPoint = front;
    gl_PointSize = max(high.x - low.x, high.y - low.y) + 1.0;
    gl_Position = vec4((middle / FramebufferSize * 2.0 - 1.0) * frontClip.w, frontClip.z, frontClip.w);
#else
    QuadPoint = front + (across * Corner.x + up * Corner.y) * halfSize;
    gl_Position = Projection * vec4(QuadPoint, 1.0);
#endif
}
