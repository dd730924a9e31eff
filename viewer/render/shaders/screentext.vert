// Screen text: a picture already painted at its pixel size, its corners on whole device pixels.
layout(location = 0) in vec3 Corner;       // window pixels
layout(location = 1) in vec2 PicturePixel; // pixels of the picture
layout(location = 2) in vec4 ColorIn;

uniform mat4 ViewProjection;
uniform vec2 PictureSize;

out vec2 PicturePoint;
flat out vec4 TextColor;

void main()
{
    PicturePoint = PicturePixel / PictureSize;
    TextColor = ColorIn;
    gl_Position = ViewProjection * vec4(Corner, 1.0);
}
