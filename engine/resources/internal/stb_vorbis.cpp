// The Ogg Vorbis decoder's implementation, compiled here and nowhere else (its warnings are
// switched off for this file in the build).
#include <stb/stb_vorbis.h>
