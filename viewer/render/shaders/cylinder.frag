// Traces the unit cylinder along the pixel's ray: the side (with a soft edge a pixel wide, so
// thin stems stay continuous lines) or the end cap that faces the ray.
in vec3 UnitPoint;
flat in vec3 UnitEye;
flat in mat4 ModelView;
flat in mat3 NormalMatrix;
flat in float UnitsPerView;
flat in vec3 Ambient;
flat in vec3 Diffuse;
flat in vec4 Specular;

uniform mat4 Projection;
uniform float PixelScale;

out vec4 FragColor;

void main()
{
    vec3 origin = Orthographic ? UnitPoint : UnitEye;
    vec3 direction = Orthographic ? UnitEye : UnitPoint - UnitEye;

    // The ray's nearest approach to the axis, seen in the cross-section.
    float acrossSquared = dot(direction.xy, direction.xy);
    float nearestT = acrossSquared > 1e-12 ? -dot(origin.xy, direction.xy) / acrossSquared : 0.0;
    float miss = length(origin.xy + direction.xy * nearestT);
    vec3 nearestView = (ModelView * vec4(origin + direction * nearestT, 1.0)).xyz;
    float pixel = PixelScale * (Orthographic ? 1.0 : max(-nearestView.z, 1e-6)) * UnitsPerView;
    float coverage = clamp((0.5 - miss) / pixel + 0.5, 0.0, 1.0);

    float t = nearestT;
    if (miss < 0.5 && acrossSquared > 1e-12)
        t -= sqrt((0.25 - miss * miss) / acrossSquared);
    vec3 hit = origin + direction * t;
    vec3 unitNormal = vec3(hit.xy, 0.0);
    if (abs(hit.z) > 0.5) {
        // Past the ends: the ray can only meet the cap that faces it.
        if (abs(direction.z) < 1e-12)
            discard;
        float capZ = direction.z > 0.0 ? -0.5 : 0.5;
        hit = origin + direction * ((capZ - origin.z) / direction.z);
        if (dot(hit.xy, hit.xy) > 0.25)
            discard;
        unitNormal = vec3(0.0, 0.0, capZ);
        coverage = 1.0;
    }
    if (coverage <= 0.0)
        discard;
    vec3 point = (ModelView * vec4(hit, 1.0)).xyz;
    vec3 normal = normalize(NormalMatrix * unitNormal);
    vec3 color = Shade(point, normal, Ambient, Diffuse, Specular.rgb, Specular.a);
    gl_FragDepth = DepthOf(Projection, point);
    FragColor = vec4(color, coverage);
}
