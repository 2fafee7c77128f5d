#include <emscripten/emscripten.h>

#include "engine/core/log.h"
#include "engine/platform/url_opener.h"

namespace eng {

namespace {
// A new tab without access back to the game's page; false when the browser blocked it.
// clang-format off
EM_JS(int, tb_web_open_tab, (const char* url), {
    // With "noopener" the browser returns no window, so the link is cut by hand instead.
    var w = window.open(UTF8ToString(url), "_blank");
    if (!w) return 0;
    w.opener = null;
    return 1;
});
// clang-format on
}  // namespace

bool openWebAddress(const std::string& url) {
    if (tb_web_open_tab(url.c_str())) return true;
    Log::warning("The browser did not open " + url);
    return false;
}

}  // namespace eng
