// Text from signed distances (0.5 on the outline, larger inside): the edge is smoothed over about
// one screen pixel whatever the zoom.
in vec2 PicturePoint;
flat in vec4 TextColor;
flat in float Plate; // 0 none, 1 dark, 2 light: a plate of the background's colour under the letters
#ifdef AS_LINE
flat in vec2 RowsOnScreen;
flat in vec2 RowsInPicture;
#endif

uniform sampler2D LabelPicture;

out vec4 FragColor;

void main()
{
#ifdef AS_LINE
    float down = (gl_FragCoord.y - RowsOnScreen.x) / (RowsOnScreen.y - RowsOnScreen.x);
    if (down < 0.0 || down > 1.0)
        discard; // the line's rounded-up width reaches past the label
    vec2 point = vec2(PicturePoint.x, mix(RowsInPicture.x, RowsInPicture.y, down));
#else
    vec2 point = PicturePoint;
#endif
    float distance = texture(LabelPicture, point).r;
    float width = max(fwidth(distance) * 0.6, 1e-4);
    float coverage = smoothstep(0.5 - width, 0.5 + width, distance);
    if (Plate > 0.5) {
        // Standing out: the label's whole picture is a plate of the background's colour, nearly
        // opaque, with the letters on it; whatever lies under it hardly shows through.
        vec3 plate = Plate > 1.5 ? vec3(1.0) : vec3(0.0);
        FragColor = vec4(mix(plate, TextColor.rgb, coverage), TextColor.a * mix(0.8, 1.0, coverage));
        return;
    }
    if (coverage <= 0.0)
        discard;
    FragColor = vec4(TextColor.rgb, TextColor.a * coverage);
}
