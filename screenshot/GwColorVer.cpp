/*
 * Builds the base toolbar in its vertical variant, under its own object name.
 */
#include "screenshot/GwColorVer.h"

GwColorVer::GwColorVer(QWidget *parent)
    : GwColor(parent, AnnotationRules::Variant::vertical())
{
    setObjectName(QStringLiteral("GwColorVer"));
}
