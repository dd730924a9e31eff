// Text: its corners already in world space, its picture in the label picture.
// As a quad (the default): the four corners. As a line (AS_LINE): the top two corners, moved down
// to the label's middle; the line is as tall as the label, and the fragment shader finds the
// picture's row from the pixel's height between the label's top and bottom on the screen.
#ifdef TURNED
// Frames in motion: the corners made here from the label's origin and its corners in its plane
// before its turn, the turn common to every label.
layout(location = 0) in vec4 OriginSides;  // world
layout(location = 3) in vec3 Local;        // this corner's x and y, and the y of the corner below or above
uniform mat3 Turned;
#else
layout(location = 0) in vec3 Corner;       // world
layout(location = 3) in vec3 Down;         // world: to the corner below or above
#endif
layout(location = 1) in vec4 PicturePixel; // u, v, the v of the corner below or above, and its standing:
                                           // 1 over solids, 2 standing out on a dark plate, 3 on a light one
layout(location = 2) in vec4 ColorIn;

uniform mat4 ViewProjection;
uniform vec2 PictureSize;

out vec2 PicturePoint;
flat out vec4 TextColor;
flat out float Plate; // 0 none, 1 dark, 2 light
#ifdef AS_LINE
uniform vec2 FramebufferSize; // device pixels

flat out vec2 RowsOnScreen;   // the label's top and bottom, device pixels from the bottom
flat out vec2 RowsInPicture;  // the same rows in the picture, 0..1
#endif

void main()
{
#ifdef TURNED
    vec3 Corner = OriginSides.xyz + Turned * vec3(Local.xy, 0.0);
    vec3 Down = Turned * vec3(0.0, Local.z - Local.y, 0.0);
#endif
    PicturePoint = PicturePixel.xy / PictureSize;
    TextColor = ColorIn;
    Plate = max(PicturePixel.w - 1.0, 0.0);
#ifdef AS_LINE
    vec4 top = ViewProjection * vec4(Corner, 1.0);
    vec4 bottom = ViewProjection * vec4(Corner + Down, 1.0);
    RowsOnScreen = vec2(top.y / top.w, bottom.y / bottom.w) * 0.5 * FramebufferSize.y + 0.5 * FramebufferSize.y;
    RowsInPicture = PicturePixel.yz / PictureSize.y;
#ifdef TURNED
    gl_Position = 0.5 * (top + bottom); // the projection is linear: the middle's place
#else
    gl_Position = ViewProjection * vec4(Corner + 0.5 * Down, 1.0);
#endif
#else
    gl_Position = ViewProjection * vec4(Corner, 1.0);
#endif
    // A text drawn over the solids lies at the near end of the depth range: nothing hides it.
    if (PicturePixel.w > 0.5)
        gl_Position.z = -0.9999 * gl_Position.w;
}
