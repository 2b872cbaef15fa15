/*
 * Function-local statics build the program's kit, and its "Main" session on it, once, on first
 * call.
 */
#include "log/Log.h"

qmlog::TLogKit& SiKit()
{
    static qmlog::TLogKit kit;
    return kit;
}

qmlog::TLogSession& SiMain()
{
    static qmlog::TLogSession main(SiKit(), "Main");
    return main;
}

void SiEnable(bool enabled)
{
    SiKit().SetEnabled(enabled);
}
