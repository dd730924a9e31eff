// A picture over the frame, one texel to one pixel, premultiplied.
in vec2 PicturePixel;

uniform sampler2D Picture;

out vec4 FragColor;

void main()
{
    FragColor = texelFetch(Picture, ivec2(PicturePixel), 0);
}
