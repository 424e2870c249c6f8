#include "tarnek_fit/figure_rendering/figure_rendering.hpp"

#include <cmath>
#include <memory>

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include "tarnek_fit/figure_rendering/pdf_date.hpp"
#include "tarnek_fit/figure_rendering/png_resolution.hpp"

// Fontconfig, which librsvg reaches through Pango to find the fonts, keeps
// its configuration and font sets for the life of the process, where
// LeakSanitizer cannot see them held. They are not leaks of this program: a
// sanitized run says so rather than failing at its exit. (Here, beside the
// rendering, so that every program that renders links it.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNEK_ADDRESS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TARNEK_ADDRESS_SANITIZED 1
#endif
#ifdef TARNEK_ADDRESS_SANITIZED
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Nor does it list them on standard error, which the program's tests read.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace tarnek {
namespace {

struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

using Handle = std::unique_ptr<RsvgHandle, HandleRelease>;
using Error = std::unique_ptr<GError, ErrorRelease>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

struct Document {
    Handle handle;
    double width = 0.0;  // points: the SVG's own units at 72 to the inch
    double height = 0.0;
};

// Cairo's streams append to a string.
cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string message_of(GError* error) { return error != nullptr ? error->message : "unknown error"; }

RenderedFigure failure(std::string why) { return {"", std::move(why)}; }

std::optional<std::string> read_document(std::string_view svg, Document& document) {
    GError* raw = nullptr;
    document.handle.reset(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &raw));
    const Error error(raw);
    if (!document.handle) return "the SVG document cannot be read: " + message_of(error.get());
    // Lengths in points then come out as pixels one to one.
    rsvg_handle_set_dpi(document.handle.get(), 72.0);
    gdouble width = 0.0, height = 0.0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(document.handle.get(), &width, &height) || !(width > 0.0) ||
        !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return std::string("the SVG document has no size of its own");
    document.width = width;
    document.height = height;
    return std::nullopt;
}

std::optional<std::string> draw(const Document& document, cairo_surface_t* surface, double width, double height) {
    const Context context(cairo_create(surface));
    // Nothing is left transparent, whatever the document paints.
    cairo_set_source_rgb(context.get(), 1.0, 1.0, 1.0);
    cairo_paint(context.get());
    const RsvgRectangle viewport{0.0, 0.0, width, height};
    GError* raw = nullptr;
    const bool drawn = rsvg_handle_render_document(document.handle.get(), context.get(), &viewport, &raw);
    const Error error(raw);
    if (!drawn) return "the SVG document cannot be drawn: " + message_of(error.get());
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        return std::string("cannot draw: ") + cairo_status_to_string(cairo_status(context.get()));
    return std::nullopt;
}

RenderedFigure render_pdf(const Document& document, const RenderOptions& options) {
    RenderedFigure out;
    {
        const Surface surface(
            cairo_pdf_surface_create_for_stream(append_to, &out.bytes, document.width, document.height));
        const std::string date = iso_utc_date(options.date);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
        if (!options.title.empty())
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, options.title.c_str());
        if (!options.creator.empty())
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, options.creator.c_str());
        if (const std::optional<std::string> error = draw(document, surface.get(), document.width, document.height))
            return failure(*error);
        // The document is complete, and written to the stream, once finished.
        cairo_surface_finish(surface.get());
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return failure(std::string("cannot write the PDF: ") +
                           cairo_status_to_string(cairo_surface_status(surface.get())));
    }
    return out;
}

RenderedFigure render_png(const Document& document, const RenderOptions& options) {
    if (options.dpi < RenderOptions::min_dpi || options.dpi > RenderOptions::max_dpi)
        return failure("the resolution must lie in " + std::to_string(RenderOptions::min_dpi) + " to " +
                       std::to_string(RenderOptions::max_dpi) + " dots per inch");
    const double scale = options.dpi / 72.0;
    // Whole pixels covering the figure; a hair under a whole number is that
    // number, not one more.
    const int width = static_cast<int>(std::ceil(document.width * scale - 1e-6));
    const int height = static_cast<int>(std::ceil(document.height * scale - 1e-6));
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return failure(std::string("cannot make the image: ") +
                       cairo_status_to_string(cairo_surface_status(surface.get())));
    if (const std::optional<std::string> error = draw(document, surface.get(), width, height)) return failure(*error);
    cairo_surface_flush(surface.get());
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), append_to, &png) != CAIRO_STATUS_SUCCESS)
        return failure("cannot write the PNG");
    const std::optional<std::string> recorded = with_resolution(png, options.dpi);
    return {recorded ? *recorded : png};
}

}  // namespace

RenderedFigure render_figure(std::string_view svg, FigureFormat format, const RenderOptions& options) {
    if (format == FigureFormat::svg) return {std::string(svg)};
    Document document;
    if (const std::optional<std::string> error = read_document(svg, document)) return failure(*error);
    return format == FigureFormat::pdf ? render_pdf(document, options) : render_png(document, options);
}

}  // namespace tarnek
