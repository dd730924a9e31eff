// A lit rectangle, textured with its material's picture when it has one; the picture's alpha is
// kept so that a partly transparent map lets the scene behind show.
in vec3 ViewPoint;
in vec2 TextureCoordinate;
flat in vec3 ViewNormal;

uniform sampler2D Picture;
uniform bool HasPicture;
uniform vec4 Diffuse;

out vec4 FragColor;

void main()
{
    vec4 surface = HasPicture ? texture(Picture, TextureCoordinate) : Diffuse;
    if (surface.a <= 0.0)
        discard;
    // Both faces are lit: the normal turns towards the viewer.
    vec3 normal = normalize(ViewNormal);
    if (dot(normal, TowardsViewer(ViewPoint)) < 0.0)
        normal = -normal;
    // The light falling on the surface, at most full white, so that a picture under full light
    // shows its own colours rather than washed-out ones.
    vec3 light = Shade(ViewPoint, normal, vec3(1.0), vec3(1.0), vec3(0.0), 1.0);
    FragColor = vec4(surface.rgb * light, surface.a);
}
