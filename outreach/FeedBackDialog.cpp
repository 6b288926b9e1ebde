#include "outreach/FeedBackDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

FeedBackDialog::FeedBackDialog(QWidget *parent)
    : YkDialogBase(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setObjectName("FeedBackDialog");
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout(pClient);
    auto *pText = new QLabel(tr("Tell us what happened and how we can reach you."), pClient);
    pText->setObjectName("lblFeedbackText");
    pLayout->addWidget(pText);
    auto *pButtons = new QDialogButtonBox(QDialogButtonBox::Close, pClient);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    postCreateDerivedDialog(true, false, nullptr);
}
