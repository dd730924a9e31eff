// Text from signed distances (0.5 on the outline, larger inside): the edge is smoothed over about
// one screen pixel whatever the zoom.
in vec2 PicturePoint;
flat in vec4 TextColor;

uniform sampler2D LabelPicture;

out vec4 FragColor;

void main()
{
    float distance = texture(LabelPicture, PicturePoint).r;
    float width = max(fwidth(distance) * 0.6, 1e-4);
    float coverage = smoothstep(0.5 - width, 0.5 + width, distance);
    if (coverage <= 0.0)
        discard;
    FragColor = vec4(TextColor.rgb, TextColor.a * coverage);
}
