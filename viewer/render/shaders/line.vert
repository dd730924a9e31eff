// Grid lines, already in world coordinates, each vertex with its colour.
layout(location = 0) in vec3 PositionIn;
layout(location = 1) in vec4 ColorIn;

uniform mat4 ViewProjection;

out vec4 LineColor;

void main()
{
    LineColor = ColorIn;
    gl_Position = ViewProjection * vec4(PositionIn, 1.0);
}
