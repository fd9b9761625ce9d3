/*
 * Turns each entry of the function list into a lookup by its "gl" name, stopping at the first null
 * with later pointers untouched.
 */
#include "engine/render/GLApi.hpp"

namespace rc::gl {

bool Api::Load(GetProc getProc, std::string* missing) {
#define RC_GL_LOAD(type, fn)                        \
    fn = reinterpret_cast<type>(getProc("gl" #fn)); \
    if (!fn) {                                      \
        if (missing) *missing = "gl" #fn;           \
        return false;                               \
    }
    RC_GL_FUNCTIONS(RC_GL_LOAD)
#undef RC_GL_LOAD
    return true;
}

}  // namespace rc::gl
