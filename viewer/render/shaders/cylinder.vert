// Cylinder impostors: one quad per cylinder, in a plane square to the line of sight, covering the
// projected cylinder and a pixel of soft edge. The unit cylinder has radius 0.5 and runs along
// its z from -0.5 to 0.5; the instance matrix maps it onto the object's box.
layout(location = 0) in vec2 Corner;     // x: -1 at the z = -0.5 end, +1 at the other; y: side
layout(location = 1) in vec4 ModelRow0;  // rows of the unit cylinder's world matrix
layout(location = 2) in vec4 ModelRow1;
layout(location = 3) in vec4 ModelRow2;
layout(location = 4) in vec4 AmbientIn;
layout(location = 5) in vec4 DiffuseIn;
layout(location = 6) in vec4 SpecularIn; // a: shininess / 128

uniform mat4 View;
uniform mat4 Projection;
uniform float PixelScale;
uniform float NearPlane;

out vec3 UnitPoint;       // the quad's point in the unit cylinder's frame
flat out vec3 UnitEye;    // perspective: the eye; orthographic: the viewing direction (unit frame)
flat out mat4 ModelView;
flat out mat3 NormalMatrix;
flat out float UnitsPerView; // unit-frame length of one view unit across the axis
flat out vec3 Ambient;
flat out vec3 Diffuse;
flat out vec4 Specular;

void main()
{
    mat4 model = transpose(mat4(ModelRow0, ModelRow1, ModelRow2, vec4(0.0, 0.0, 0.0, 1.0)));
    ModelView = View * model;
    Ambient = AmbientIn.rgb;
    Diffuse = DiffuseIn.rgb;
    Specular = vec4(SpecularIn.rgb, SpecularIn.a * 128.0);

    vec3 a = (ModelView * vec4(0.0, 0.0, -0.5, 1.0)).xyz;
    vec3 b = (ModelView * vec4(0.0, 0.0, 0.5, 1.0)).xyz;
    float radius = 0.5 * max(length(ModelView[0].xyz), length(ModelView[1].xyz));
    if (radius <= 0.0 || a == b) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // an empty box: nothing drawn
        return;
    }
    UnitsPerView = 0.5 / radius;

    vec3 endA;
    vec3 endB;
    float radiusA;
    float radiusB;
    if (Orthographic) {
        float middle = 0.5 * (a.z + b.z);
        endA = vec3(a.xy, middle);
        endB = vec3(b.xy, middle);
        radiusA = radius + PixelScale;
        radiusB = radiusA;
    } else {
        // Only the part in front of the near plane can be seen; the ends are projected from the
        // eye onto the plane at the mean depth, each end growing by how much nearer it is.
        float depthA = -a.z;
        float depthB = -b.z;
        float nearest = NearPlane + radius;
        if (depthA < nearest && depthB < nearest) {
            gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
            return;
        }
        if (depthA < nearest) {
            a = mix(a, b, (nearest - depthA) / (depthB - depthA));
            depthA = nearest;
        }
        if (depthB < nearest) {
            b = mix(b, a, (nearest - depthB) / (depthA - depthB));
            depthB = nearest;
        }
        float plane = 0.5 * (depthA + depthB);
        endA = a * (plane / depthA);
        endB = b * (plane / depthB);
        radiusA = radius * plane / max(depthA - radius, NearPlane) + PixelScale * plane;
        radiusB = radius * plane / max(depthB - radius, NearPlane) + PixelScale * plane;
    }
    vec2 axis = endB.xy - endA.xy;
    float axisLength = length(axis);
    vec2 along = axisLength > 1e-9 ? axis / axisLength : vec2(1.0, 0.0);
    vec2 side = vec2(-along.y, along.x);
    vec3 corner = Corner.x < 0.0
        ? vec3(endA.xy + (-along + side * Corner.y) * radiusA, endA.z)
        : vec3(endB.xy + (along + side * Corner.y) * radiusB, endB.z);
    gl_Position = Projection * vec4(corner, 1.0);

    mat4 inverseModelView = inverse(ModelView);
    UnitPoint = (inverseModelView * vec4(corner, 1.0)).xyz;
    UnitEye = Orthographic ? (inverseModelView * vec4(0.0, 0.0, -1.0, 0.0)).xyz
                           : (inverseModelView * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    NormalMatrix = transpose(inverse(mat3(ModelView)));
}
