// Instanced lit meshes (the arrow head): the mesh in its unit box, one matrix per instance.
layout(location = 0) in vec3 PositionIn;
layout(location = 1) in vec3 NormalIn;
layout(location = 2) in vec4 ModelRow0; // rows of the unit mesh's world matrix
layout(location = 3) in vec4 ModelRow1;
layout(location = 4) in vec4 ModelRow2;
layout(location = 5) in vec4 AmbientIn;
layout(location = 6) in vec4 DiffuseIn;
layout(location = 7) in vec4 SpecularIn; // a: shininess / 128

uniform mat4 View;
uniform mat4 Projection;

out vec3 ViewPoint;
out vec3 ViewNormal;
flat out vec3 Ambient;
flat out vec3 Diffuse;
flat out vec4 Specular;

void main()
{
    mat4 model = transpose(mat4(ModelRow0, ModelRow1, ModelRow2, vec4(0.0, 0.0, 0.0, 1.0)));
    mat4 modelView = View * model;
    ViewPoint = (modelView * vec4(PositionIn, 1.0)).xyz;
    ViewNormal = transpose(inverse(mat3(modelView))) * NormalIn;
    Ambient = AmbientIn.rgb;
    Diffuse = DiffuseIn.rgb;
    Specular = vec4(SpecularIn.rgb, SpecularIn.a * 128.0);
    gl_Position = Projection * vec4(ViewPoint, 1.0);
}
