// Screen text: the picture holds Qt's coverage of each pixel, read a texel to a pixel.
in vec2 PicturePoint;
flat in vec4 TextColor;

uniform sampler2D Picture;

out vec4 FragColor;

void main()
{
    float coverage = texture(Picture, PicturePoint).r;
    if (coverage <= 0.0)
        discard;
    FragColor = vec4(TextColor.rgb, TextColor.a * coverage);
}
