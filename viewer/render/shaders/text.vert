// Text: its corners already in world space, its picture in the label picture.
// As a quad (the default): the four corners. As a line (AS_LINE): the top two corners, moved down
// to the label's middle; the line is as tall as the label, and the fragment shader finds the
// picture's row from the pixel's height between the label's top and bottom on the screen.
layout(location = 0) in vec3 Corner;       // world
layout(location = 1) in vec3 PicturePixel; // u, v, and the v of the corner below or above
layout(location = 2) in vec4 ColorIn;
layout(location = 3) in vec3 Down;         // world: to the corner below or above

uniform mat4 ViewProjection;
uniform vec2 PictureSize;

out vec2 PicturePoint;
flat out vec4 TextColor;
#ifdef AS_LINE
uniform vec2 FramebufferSize; // device pixels

flat out vec2 RowsOnScreen;   // the label's top and bottom, device pixels from the bottom
flat out vec2 RowsInPicture;  // the same rows in the picture, 0..1
#endif

void main()
{
    PicturePoint = PicturePixel.xy / PictureSize;
    TextColor = ColorIn;
#ifdef AS_LINE
    vec4 top = ViewProjection * vec4(Corner, 1.0);
    vec4 bottom = ViewProjection * vec4(Corner + Down, 1.0);
    RowsOnScreen = vec2(top.y / top.w, bottom.y / bottom.w) * 0.5 * FramebufferSize.y + 0.5 * FramebufferSize.y;
    RowsInPicture = PicturePixel.yz / PictureSize.y;
    gl_Position = ViewProjection * vec4(Corner + 0.5 * Down, 1.0);
#else
    gl_Position = ViewProjection * vec4(Corner, 1.0);
#endif
}
