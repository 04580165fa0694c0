// The skin pictures are drawn with a real GL context and font: the driver, X and fontconfig keep
// process-lifetime allocations that the leak checker would report at exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libfontconfig\nleak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libEGL\nleak:libGLX\n";
}
