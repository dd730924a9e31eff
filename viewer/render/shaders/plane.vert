// A flat rectangle: the unit square in its xy plane, (-0.5, -0.5) at the picture's top-left.
layout(location = 0) in vec2 Corner; // -1..1

uniform mat4 View;
uniform mat4 Projection;
uniform mat4 Model;

out vec3 ViewPoint;
out vec2 TextureCoordinate;
flat out vec3 ViewNormal;

void main()
{
    vec2 unit = Corner * 0.5;
    mat4 modelView = View * Model;
    ViewPoint = (modelView * vec4(unit, 0.0, 1.0)).xyz;
    ViewNormal = transpose(inverse(mat3(modelView))) * vec3(0.0, 0.0, -1.0);
    // Row 0 of the uploaded picture is its top row, at t = 0.
    TextureCoordinate = unit + vec2(0.5);
    gl_Position = Projection * vec4(ViewPoint, 1.0);
}
