// Grid lines: their colour, blended by its alpha.
in vec4 LineColor;
out vec4 FragColor;

void main()
{
    FragColor = LineColor;
}
