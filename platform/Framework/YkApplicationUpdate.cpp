/*
 * Hands out one shared update object, made on the first call.
 */
#include "Framework/YkApplicationUpdate.h"

YkApplicationUpdate *YkApplicationUpdate::instance()
{
    static YkApplicationUpdate *update = new YkApplicationUpdate;
    return update;
}
