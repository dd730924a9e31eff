// Text: one quad per glyph of every label, all labels in one draw. A glyph knows its rectangle
// in its label's layout units and its label; the label's matrix and colour come from a buffer
// texture, so turning labels re-sends one record per label, not one per glyph.
layout(location = 0) in vec2 Corner;       // -1..1
layout(location = 1) in vec4 GlyphRect;    // x0, y0, x1, y1 in layout units, y down
layout(location = 2) in vec4 AtlasRect;    // u0, v0, u1, v1 in atlas pixels
layout(location = 3) in int LabelIndex;

uniform mat4 ViewProjection;
uniform samplerBuffer Labels; // per label: three rows of its layout-to-world matrix, then colour
uniform vec2 AtlasSize;

out vec2 AtlasPoint;
flat out vec4 TextColor;

void main()
{
    int base = LabelIndex * 4;
    vec4 row0 = texelFetch(Labels, base);
    vec4 row1 = texelFetch(Labels, base + 1);
    vec4 row2 = texelFetch(Labels, base + 2);
    TextColor = texelFetch(Labels, base + 3);
    vec2 corner = Corner * 0.5 + 0.5;
    vec4 local = vec4(mix(GlyphRect.xy, GlyphRect.zw, corner), 0.0, 1.0);
    vec3 world = vec3(dot(row0, local), dot(row1, local), dot(row2, local));
    AtlasPoint = mix(AtlasRect.xy, AtlasRect.zw, corner) / AtlasSize;
    gl_Position = ViewProjection * vec4(world, 1.0);
}
