/*
 * Exposes Qt's current OpenGL context as a plain QObject, null without one.
 */
#include <QOpenGLContext>

namespace GN {

QObject* CurrentContext() {
    return QOpenGLContext::currentContext();
}

} // namespace GN
