// Labels in frames in motion: each label an instance, its corners made here from its place, its
// angles (turned as its object's matrix turns: about x, then y, then z, in degrees), the scale of
// its layout and its box in layout units, so that a turn changes nothing but the angles and the
// view. Drawn as a quad with the text fragment shader.
layout(location = 0) in vec2 Corner;        // -1 or 1: left or right, top or bottom
layout(location = 1) in vec4 PositionSides; // world; w: the sides drawn (1 front, 2 back)
layout(location = 2) in vec3 Angles;        // degrees
layout(location = 3) in vec4 Box;           // left, right, top and bottom, layout units
layout(location = 4) in vec2 LayoutScale;   // world units per layout unit across and down
layout(location = 5) in vec4 PictureBox;    // u0, v0, u1, v1: label-picture pixels
layout(location = 6) in vec4 ColorIn;

uniform mat4 ViewProjection;
uniform vec2 PictureSize;
uniform vec3 EyeWorld;
// Every label turned alike (as the rotation handler turns them): the turn, made once for all.
uniform bool CommonTurn;
uniform mat3 Turned;

out vec2 PicturePoint;
flat out vec4 TextColor;

mat3 Turn(vec3 degrees)
{
    vec3 a = radians(degrees);
    vec3 c = cos(a);
    vec3 s = sin(a);
    // Column by column.
    mat3 x = mat3(1.0, 0.0, 0.0, 0.0, c.x, s.x, 0.0, -s.x, c.x);
    mat3 y = mat3(c.y, 0.0, -s.y, 0.0, 1.0, 0.0, s.y, 0.0, c.y);
    mat3 z = mat3(c.z, s.z, 0.0, -s.z, c.z, 0.0, 0.0, 0.0, 1.0);
    return x * y * z;
}

void main()
{
    mat3 turn = CommonTurn ? Turned : Turn(Angles);
    vec3 origin = PositionSides.xyz;
    // The front faces the label's local -z.
    vec3 front = -(LayoutScale.x * LayoutScale.y) * turn[2];
    bool seesFront = Orthographic ? front.z < 0.0 : dot(front, EyeWorld - origin) > 0.0;
    int sides = int(PositionSides.w + 0.5);
    TextColor = ColorIn;
    if ((sides & (seesFront ? 1 : 2)) == 0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // outside the clip volume
        PicturePoint = vec2(0.0);
        return;
    }
    vec2 local = vec2(Corner.x < 0.0 ? Box.x : Box.y, Corner.y < 0.0 ? Box.z : Box.w) * LayoutScale;
    vec3 world = origin + turn * vec3(local, 0.0);
    PicturePoint = vec2(Corner.x < 0.0 ? PictureBox.x : PictureBox.z, Corner.y < 0.0 ? PictureBox.y : PictureBox.w)
        / PictureSize;
    gl_Position = ViewProjection * vec4(world, 1.0);
}
