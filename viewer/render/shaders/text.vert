// Text: a quad per label, its corners already in world space, its picture in the label picture.
layout(location = 0) in vec3 Corner;     // world
layout(location = 1) in vec2 PicturePixel;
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
