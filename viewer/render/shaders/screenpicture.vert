// A picture over the frame: a rectangle of whole device pixels, y down from the top-left.
layout(location = 0) in vec2 Corner; // -1..1

uniform vec4 Place; // left, top, width, height in device pixels
uniform vec2 FramebufferSize;

out vec2 PicturePixel;

void main()
{
    PicturePixel = (Corner * 0.5 + 0.5) * Place.zw;
    vec2 pixel = Place.xy + PicturePixel;
    gl_Position = vec4(pixel.x / FramebufferSize.x * 2.0 - 1.0, 1.0 - pixel.y / FramebufferSize.y * 2.0, 0.0, 1.0);
}
