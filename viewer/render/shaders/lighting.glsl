// Shared by every shader stage: the lit-material model. The material's ambient term under a
// fixed ambient level, a weak headlight, and a diffuse and Blinn-Phong specular term per light;
// every vector in view space.
const int MaxLights = 4;
uniform int LightCount;
uniform vec4 LightPosition[MaxLights];  // w = 0: directional
uniform vec3 LightDirection[MaxLights]; // the way the light shines
uniform vec3 LightColor[MaxLights];
uniform vec2 LightSpot[MaxLights];      // cosine of the cut-off angle (-2: no cone), exponent
uniform float AmbientLevel;
uniform float HeadlightLevel;
uniform bool Orthographic;

vec3 TowardsViewer(vec3 point)
{
    return Orthographic ? vec3(0.0, 0.0, 1.0) : normalize(-point);
}

vec3 Shade(vec3 point, vec3 normal, vec3 ambient, vec3 diffuse, vec3 specular, float shininess)
{
    vec3 towardsViewer = TowardsViewer(point);
    vec3 color = ambient * AmbientLevel + diffuse * (HeadlightLevel * max(dot(normal, towardsViewer), 0.0));
    for (int i = 0; i < LightCount; ++i) {
        vec3 towardsLight;
        float strength = 1.0;
        if (LightPosition[i].w == 0.0) {
            towardsLight = -LightDirection[i];
        } else {
            towardsLight = normalize(LightPosition[i].xyz - point);
            if (LightSpot[i].x > -1.5) {
                float cosine = dot(-towardsLight, LightDirection[i]);
                strength = cosine < LightSpot[i].x ? 0.0 : pow(max(cosine, 0.0), LightSpot[i].y);
            }
        }
        float lambert = dot(normal, towardsLight);
        if (lambert <= 0.0 || strength <= 0.0)
            continue;
        float highlight = pow(max(dot(normal, normalize(towardsLight + towardsViewer)), 0.0), shininess);
        color += LightColor[i] * strength * (diffuse * lambert + specular * highlight);
    }
    return min(color, vec3(1.0));
}

// As Shade without the highlights, for what is too thin to show one (lines a pixel wide in frames in
// motion): the highlight's power is the costliest part of the lighting, and every vertex pays it.
vec3 ShadeMatte(vec3 point, vec3 normal, vec3 ambient, vec3 diffuse)
{
    vec3 color = ambient * AmbientLevel + diffuse * (HeadlightLevel * max(dot(normal, TowardsViewer(point)), 0.0));
    for (int i = 0; i < LightCount; ++i) {
        vec3 towardsLight = -LightDirection[i];
        float strength = 1.0;
        if (LightPosition[i].w != 0.0) {
            towardsLight = normalize(LightPosition[i].xyz - point);
            if (LightSpot[i].x > -1.5) {
                float cosine = dot(-towardsLight, LightDirection[i]);
                strength = cosine < LightSpot[i].x ? 0.0 : pow(max(cosine, 0.0), LightSpot[i].y);
            }
        }
        color += LightColor[i] * (strength * max(dot(normal, towardsLight), 0.0)) * diffuse;
    }
    return min(color, vec3(1.0));
}

// Window depth of a view-space point, as the fixed pipeline would write it.
float DepthOf(mat4 projection, vec3 point)
{
    vec4 clip = projection * vec4(point, 1.0);
    return clip.z / clip.w * 0.5 + 0.5;
}
