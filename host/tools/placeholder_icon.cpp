// Build step used only while icons/32x32.png is not there: draws a plain 32 by 32 RGBA window
// icon (a round brand-coloured badge) so the program always has one.
//
// usage: placeholder_icon OUTPUT.png

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: placeholder_icon OUTPUT.png\n");
        return 2;
    }
    constexpr int kSize = 32;
    GdkPixbuf* icon = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kSize, kSize);
    guchar* pixels = gdk_pixbuf_get_pixels(icon);
    const int stride = gdk_pixbuf_get_rowstride(icon);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = x + 0.5 - kSize / 2.0, dy = y + 0.5 - kSize / 2.0;
            const bool inside = dx * dx + dy * dy <= 15.0 * 15.0;
            guchar* p = pixels + y * stride + x * 4;
            p[0] = 0xc2;
            p[1] = 0x6a;
            p[2] = 0x3d;
            p[3] = inside ? 0xff : 0x00;
        }
    }
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(icon, argv[1], "png", &error, nullptr);
    g_object_unref(icon);
    if (!saved) {
        std::fprintf(stderr, "placeholder_icon: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    return 0;
}
