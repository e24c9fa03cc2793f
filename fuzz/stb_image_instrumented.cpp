// stb_image's decoders compiled into the target that reads pictures, so that they
// run instrumented and under the sanitizers; the shared library of the system
// that the tool links is not.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
