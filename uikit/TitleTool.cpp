/*
 * Owns the generated form object; the widgets in it belong to the frame.
 */
#include "uikit/TitleTool.h"

#include "ui_TitleTool.h"

TitleTool::TitleTool(QWidget *parent)
    : QFrame(parent)
    , m_pUi(new Ui::TitleTool)
{
    m_pUi->setupUi(this);
}

TitleTool::~TitleTool()
{
    delete m_pUi;
}
