// Internal: the OpenGL ES 2.0 headers, included by the render library's sources only.
#pragma once
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
