#include "hotkeys/MapUtils.h"

MapUtils *MapUtils::s_pInstance = nullptr;

MapUtils *MapUtils::instance()
{
    if (!s_pInstance) {
        s_pInstance = new MapUtils();
        s_pInstance->initKeyMap();
    }
    return s_pInstance;
}

void MapUtils::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

MapUtils::MapUtils() { }

MapUtils::~MapUtils()
{
    keyMap.clear();
}

void MapUtils::initKeyMap()
{
    for (int i = 0; i < 12; ++i)
        keyMap.insert(QString("F%1").arg(i + 1), 112 + i);
    for (int i = 0; i < 10; ++i)
        keyMap.insert(QString::number(i), '0' + i);
    for (int i = 0; i < 26; ++i)
        keyMap.insert(QString(QChar('A' + i)), 'A' + i);
    keyMap.insert("Enter", 13);
    keyMap.insert("Tab", 9);
    keyMap.insert("Backspace", 8);
    keyMap.insert("Del", 46);
    keyMap.insert("Esc", 27);
    keyMap.insert("Space", 32);
    // Windows key codes of the punctuation keys on the US layout.
    keyMap.insert(";", 186);
    keyMap.insert("=", 187);
    keyMap.insert(",", 188);
    keyMap.insert("-", 189);
    keyMap.insert(".", 190);
    keyMap.insert("/", 191);
    keyMap.insert("`", 192);
    keyMap.insert("[", 219);
    keyMap.insert("\\", 220);
    keyMap.insert("]", 221);
    keyMap.insert("'", 222);
}
