// Traces the sphere along the pixel's ray: the lit surface, and a soft rim one pixel wide instead
// of a jagged edge.
in vec3 QuadPoint;
flat in vec3 Center;
flat in float Radius;
flat in vec3 Ambient;
flat in vec3 Diffuse;
flat in vec4 Specular;

uniform float PixelScale;
#ifdef AS_POINT
uniform mat4 Projection;
uniform vec2 FramebufferSize;
#endif

out vec4 FragColor;

void main()
{
#ifdef AS_POINT
    // The pixel's ray, from its place on the screen (a perspective projection).
    vec2 device = gl_FragCoord.xy / FramebufferSize * 2.0 - 1.0;
    vec3 origin = vec3(0.0);
    vec3 direction = normalize(vec3((device + vec2(Projection[2][0], Projection[2][1]))
                                    / vec2(Projection[0][0], Projection[1][1]), -1.0));
#else
    vec3 origin = Orthographic ? vec3(QuadPoint.xy, Center.z + 2.0 * Radius) : vec3(0.0);
    vec3 direction = Orthographic ? vec3(0.0, 0.0, -1.0) : normalize(QuadPoint);
#endif
    vec3 towardsCenter = Center - origin;
    float along = dot(towardsCenter, direction);
    float missSquared = max(dot(towardsCenter, towardsCenter) - along * along, 0.0);
    float miss = sqrt(missSquared);
    float pixel = PixelScale * (Orthographic ? 1.0 : along);
    float coverage = clamp((Radius - miss) / pixel + 0.5, 0.0, 1.0);
    if (coverage <= 0.0)
        discard;
    // Outside the outline the rim pixel is shaded at the ray's nearest point to the sphere.
    float inside = sqrt(max(Radius * Radius - missSquared, 0.0));
    vec3 hit = origin + direction * (along - inside);
    vec3 normal = normalize(hit - Center);
    vec3 color = Shade(hit, normal, Ambient, Diffuse, Specular.rgb, Specular.a);
    FragColor = vec4(color, coverage);
}
