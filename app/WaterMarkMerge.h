#pragma once

#include <QString>

// Joins the watermark library an earlier data folder holds ("WaterMark.json"
// and the pictures beside it) into the product's one, before the rest of the
// old folder is moved: every watermark of both lists is kept once, the
// pictures the moved ones name come along (under a free name when one of
// that name with other content is there), and a moved watermark whose name
// the list already has, with other settings, gets a numbered name. A library
// file that cannot be read is kept aside, never merged nor deleted; when
// anything fails, nothing is changed.
class WaterMarkMerge
{
public:
    // strFrom and strTo are the two "WaterMark" folders; the outcome is
    // written to the program log.
    static void merge(const QString &strFrom, const QString &strTo);
};
