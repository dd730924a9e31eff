// Lit mesh surface.
in vec3 ViewPoint;
in vec3 ViewNormal;
flat in vec3 Ambient;
flat in vec3 Diffuse;
flat in vec4 Specular;

out vec4 FragColor;

void main()
{
    vec3 normal = normalize(ViewNormal);
    FragColor = vec4(Shade(ViewPoint, normal, Ambient, Diffuse, Specular.rgb, Specular.a), 1.0);
}
