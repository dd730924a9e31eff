// Finding, grabbing and closing another process's windows through Xlib.
#include "tests/e2e/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <bit>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whatever one property of a window holds, as bytes (8-bit data) or longs (32-bit data).
struct Property {
    // Stays 0 when the property could not be read, so callers that test for 8 need no separate
    // failure flag.
    int Format = 0;
    std::vector<unsigned char> Bytes;
    // Xlib hands 32-bit items over as C longs, which take 8 bytes each on 64-bit Linux; reading
    // them as 4-byte integers would split each value in two.
    std::vector<unsigned long> Longs;
};

// Copies the data out of Xlib's buffer so that callers have nothing to free. A missing property, a
// failed request and a vanished window all give the same empty result; 16-bit data sets Format but
// fills neither vector.
Property ReadProperty(Display* display, Window window, const char* name)
{
    Property result;
    // True looks the name up without creating it: a name the server has never seen cannot be on
    // any window, so the None answer saves the second request.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return result;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Offset and length count 32-bit units, so 4096 reads at most 16384 bytes; anything longer is
    // cut there.
    if (XGetWindowProperty(display, window, atom, 0, 4096, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data) != Success || !data)
        return result;
    result.Format = format;
    if (format == 8)
        result.Bytes.assign(data, data + count);
    else if (format == 32)
        result.Longs.assign(
            reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    XFree(data);
    return result;
}

QString WindowTitle(Display* display, Window window)
{
    // The order is the preference: the UTF-8 window manager title wins, and the older WM_NAME is
    // read only when the first is not there as 8-bit data.
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
        const Property title = ReadProperty(display, window, name);
        if (title.Format == 8)
            return QString::fromUtf8(
                reinterpret_cast<const char*>(title.Bytes.data()), qsizetype(title.Bytes.size()));
    }
    return {};
}

// Ignores the errors a window that vanishes between two requests causes, instead of ending the
// program (Xlib's default).
int IgnoreError(Display*, XErrorEvent*)
{
    // Xlib ignores this value. The failure still reaches the caller through the result of the call
    // itself, such as the 0 from XGetWindowAttributes, which is why those results are tested.
    return 0;
}

// The shift that brings a colour channel's mask down to its lowest bit, and its width.
int MaskShift(unsigned long mask)
{
    // A mask of 0xff0000 gives 16, and 0xf800 gives 11.
    return mask ? std::countr_zero(mask) : 0;
}

// Scales a channel of any width to 0..255. With the 5-bit mask 0xf800 the maximum is 31, so a
// value of 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255; an 8-bit channel comes out
// unchanged.
int ChannelValue(unsigned long pixel, unsigned long mask)
{
    // An empty mask would make the maximum 0 and the division below fail.
    if (!mask)
        return 0;
    const unsigned long value = (pixel & mask) >> MaskShift(mask);
    const unsigned long maximum = mask >> MaskShift(mask);
    return int(value * 255 / maximum);
}

} // namespace

// Leaves an open connection or throws, after about five seconds of retries, so the other methods
// use Connection without testing it.
TX11Session::TX11Session() : Connection(XOpenDisplay(nullptr))
{
    // Xvfb starts over when its last client leaves and refuses connections meanwhile: try again
    // for a little while before giving up.
    for (int attempt = 0; !Connection && attempt < 50; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Connection = XOpenDisplay(nullptr);
    }
    if (!Connection)
        throw std::runtime_error("no X display: run under Xvfb (xvfb-run)");
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(IgnoreError);
}

TX11Session::~TX11Session()
{
    XCloseDisplay(Connection);
}

// Looks through the direct children of the root window, which the server lists from bottom to top,
// and stops at the first that is visible, belongs to pid and has a fitting title.
std::optional<TX11Window> TX11Session::FindWindow(long long pid, const QString& title)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(Connection, DefaultRootWindow(Connection), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<TX11Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        const Window window = children[i];
        XWindowAttributes attributes;
        // The attributes request also fails for a window that closed after the list was made; such
        // a window is skipped like a hidden one.
        if (!XGetWindowAttributes(Connection, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        const Property owner = ReadProperty(Connection, window, "_NET_WM_PID");
        if (owner.Longs.empty() || (long long)owner.Longs[0] != pid)
            continue;
        const QString shown = WindowTitle(Connection, window);
        // Accepts the bare title or one with something in front: "notes – Nebrivanta 6.8" fits
        // "Nebrivanta 6.8", while "Nebrivanta 6.8 – notes" does not.
        if (shown == title || shown.endsWith(QStringLiteral(" – ") + title))
            found = window;
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<TX11Window> TX11Session::WaitForWindow(long long pid, const QString& title,
                                                     std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto window = FindWindow(pid, title))
            return window;
        // Tested after the search, so even a timeout of zero looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Gives the outer rectangle in root coordinates, border included, or an empty one when the window
// is gone.
QRect TX11Session::Geometry(TX11Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(Connection, window, &attributes))
        return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translates the corner inside the border. With that corner at (101, 51), a border of 1 and a
    // size of 800 x 600, the result is (100, 50) with 802 x 602.
    XTranslateCoordinates(Connection, window, attributes.root, 0, 0, &x, &y, &child);
    const int border = attributes.border_width;
    return QRect(x - border, y - border, attributes.width + 2 * border, attributes.height + 2 * border);
}

// Climbs from parent to parent up to the window directly below the root, which is the frame if a
// window manager has put one around the window, and otherwise the window itself.
QRect TX11Session::FrameGeometry(TX11Window window)
{
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(Connection, window, &root, &parent, &children, &count))
            return {};
        if (children)
            XFree(children);
        // A parent of 0 means that the window passed in is the root, which has nothing above it.
        if (parent == root || parent == 0)
            return Geometry(window);
        window = parent;
    }
}

QSize TX11Session::ScreenSize()
{
    const int screen = DefaultScreen(Connection);
    return QSize(DisplayWidth(Connection, screen), DisplayHeight(Connection, screen));
}

// Returns a null image when the window is hidden, gone or cannot be read, so callers must test for
// that before using the picture.
QImage TX11Session::Grab(TX11Window window)
{
    XWindowAttributes attributes;
    // The server refuses to read the pixels of a window that is not viewable.
    if (!XGetWindowAttributes(Connection, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    XImage* pixels = XGetImage(Connection, window, 0, 0, unsigned(attributes.width),
        unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!pixels)
        return {};
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < attributes.width; ++x) {
            // XGetPixel evens out the byte order and pixel size of the server's image, so the
            // masks alone decide where each colour sits.
            const unsigned long pixel = XGetPixel(pixels, x, y);
            line[x] = qRgb(ChannelValue(pixel, pixels->red_mask), ChannelValue(pixel, pixels->green_mask),
                           ChannelValue(pixel, pixels->blue_mask));
        }
    }
    XDestroyImage(pixels);
    return picture;
}

// Asks the program to close the window, as a window manager's close button does. It returns
// without waiting, and the program may still refuse or ask the user first.
void TX11Session::Close(TX11Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(Connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(Connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(Connection, window, False, NoEventMask, &event);
    XFlush(Connection);
}

// Takes x and y relative to the window. The click is a real pointer event, so it lands on
// whichever window is topmost at that point.
void TX11Session::Click(TX11Window window, int x, int y, unsigned button)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(Connection, &eventBase, &errorBase, &major, &minor))
        throw std::runtime_error("The X server has no XTEST extension to click with");
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(Connection, window, DefaultRootWindow(Connection), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(Connection, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(Connection, button, True, CurrentTime);
    // The last argument is a delay in milliseconds, not a time stamp: the release follows the
    // press by 20 ms, while CurrentTime, being 0, means at once.
    XTestFakeButtonEvent(Connection, button, False, 20);
    XFlush(Connection);
}

// Keys sent by PressKey and Type go to the window that has the focus, so call this before them.
void TX11Session::Focus(TX11Window window)
{
    XRaiseWindow(Connection, window);
    XSetInputFocus(Connection, window, RevertToParent, CurrentTime);
    XFlush(Connection);
}

namespace {

void RequireXTest(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        throw std::runtime_error("The X server has no XTEST extension to type with");
}

// Presses (or releases) the key that makes symbol, with Shift where the symbol is the key's second.
void FakeKey(Display* display, KeySym symbol, bool press)
{
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0)
        throw std::runtime_error("No key makes the symbol " + std::to_string(symbol));
    // On a US layout "!" is the second symbol of the key whose first is "1", so it needs Shift;
    // "a" is the first symbol of its own key and does not.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol &&
                         XkbKeycodeToKeysym(display, code, 0, 1) == symbol;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    // Shift goes down before the key and, below, comes up after it; in any other order the program
    // would see the unshifted symbol.
    if (press && shifted)
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, press ? True : False, CurrentTime);
    if (!press && shifted)
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
}

} // namespace

// Takes an X key symbol name without its XK_ prefix, such as "Return". The modifiers enclose the
// key: down before it, up after it in reverse order.
void TX11Session::PressKey(const char* keySymbol, bool control, bool shift)
{
    RequireXTest(Connection);
    const KeySym symbol = XStringToKeysym(keySymbol);
    if (symbol == NoSymbol)
        throw std::runtime_error(std::string("No key symbol named ") + keySymbol);
    const KeyCode controlKey = XKeysymToKeycode(Connection, XK_Control_L);
    const KeyCode shiftKey = XKeysymToKeycode(Connection, XK_Shift_L);
    if (control)
        XTestFakeKeyEvent(Connection, controlKey, True, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(Connection, shiftKey, True, CurrentTime);
    FakeKey(Connection, symbol, true);
    FakeKey(Connection, symbol, false);
    if (shift)
        XTestFakeKeyEvent(Connection, shiftKey, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(Connection, controlKey, False, CurrentTime);
    XFlush(Connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

void TX11Session::Type(const QString& text)
{
    RequireXTest(Connection);
    for (const QChar character : text) {
        // Latin-1 key symbols are the characters' own codes.
        const KeySym symbol = character == QLatin1Char(' ') ? XK_space : KeySym(character.unicode());
        FakeKey(Connection, symbol, true);
        FakeKey(Connection, symbol, false);
        // Sends each character before the pause; otherwise the events would gather in Xlib's
        // buffer and arrive in one burst.
        XFlush(Connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

// Asks the clipboard's owner for UTF-8 text and polls for the answer. An empty result means no
// owner, no text or no answer in time, and differs from an empty string.
std::optional<QString> TX11Session::ClipboardText(std::chrono::milliseconds timeout)
{
    // The owner delivers the text as a property on a window of the asker, so one is needed, though
    // it is never shown.
    const Window requestor = XCreateSimpleWindow(Connection, DefaultRootWindow(Connection), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(Connection, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(Connection, "UTF8_STRING", False);
    const Atom property = XInternAtom(Connection, "NEBRIVANTA_E2E_CLIPBOARD", False);
    XConvertSelection(Connection, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(Connection);

    std::optional<QString> text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        if (!XCheckTypedWindowEvent(Connection, requestor, SelectionNotify, &event)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (event.xselection.property == None)
            break; // no owner, or no text
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // Reads up to 1 << 20 units of 32 bits, which is 4 MiB, and True deletes the property once
        // it has been read to its end.
        if (XGetWindowProperty(Connection, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                               &count, &remaining, &data) == Success && data) {
            // Large transfers sent in pieces announce themselves with a 32-bit property, which
            // leaves the result empty.
            if (format == 8)
                text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(count));
            XFree(data);
        }
        break;
    }
    XDestroyWindow(Connection, requestor);
    XFlush(Connection);
    return text;
}
