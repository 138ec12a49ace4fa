#pragma once
// The OpenGL declarations the renderer is written against: desktop OpenGL 3.3 core, and the
// subset of it that OpenGL ES 3.0 has (the renderer uses nothing else, so the same code draws
// on a phone). The system's libGL exports every entry point, so the functions are called
// directly; the context is made by engine/platform/window.
//
// With REVENANT_GLES_ONLY the declarations are OpenGL ES 3.0's alone: a phone's build links
// against libGLESv3 that way, and the desktop build compiles the renderer once more like it
// (the revenant_gles_check target), so a desktop-only call does not build.
#if defined(REVENANT_GLES_ONLY)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
