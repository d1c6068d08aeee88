/*
 * Runs the "Aide" screen. Three fixed lines send the user to their reseller, whose details come
 * from about.txt in the till's data folder; a built-in note stands in when that file is missing or
 * empty. A button starts the remote-support program. The text is read only once, in the
 * constructor, while showEvent applies the scale-based style and size each time the dialog
 * appears.
 */
#include "rooms/ui/Taidefmx.h"

#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"
#include "rooms/OutsideProgram.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qor {

namespace {

// about.txt as a reseller wrote it: UTF-8, or the Windows code page of older tills.
QString readText(const QString& path) {
    QFile f(path);
    // A file that is missing or cannot be opened gives an empty string, which the constructor
    // replaces with builtInText.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // If the bytes are not valid UTF-8, the whole file is decoded again as windows-1252, and the
    // partly broken UTF-8 result is thrown away.
    if (utf8.hasError()) text = QStringDecoder("windows-1252").decode(bytes);
    return text;
}

} // namespace

// This text is used when about.txt is absent, cannot be opened or reads as empty.
QString Taidefmx::builtInText() {
    return QStringLiteral("\nVotre revendeur n'a pas encore indiqué ses coordonnées.\n"
                          "Elles s'afficheront ici dès qu'il aura déposé le fichier about.txt\n"
                          "dans le dossier des données de la caisse.");
}

Taidefmx::Taidefmx(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Taidefmx"));
    setAccessibleName(QStringLiteral("Aide"));
    setWindowTitle(QStringLiteral("Aide"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    btnclose = new QPushButton(QStringLiteral("X"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    btnclose->setAccessibleName(QStringLiteral("Fermer l'aide"));
    btnclose->setFocusPolicy(Qt::NoFocus);
    if (skin) TouchStyle::setPicture(btnclose, skin->picture(QStringLiteral("skin/close.png")));
    strip->addWidget(btnclose);
    root->addLayout(strip);
    for (const QString& text : {QStringLiteral("Si vous avez besoin d'aide concernant le présent logiciel"),
                                QStringLiteral("vous pouvez contacter votre revendeur"),
                                QStringLiteral("avec les coordonnées indiquées dans le cadre ci dessous.")}) {
        auto* l = new QLabel(text, this);
        // The names run Label1, Label2 and Label3, taken from the list's size before each label is
        // appended.
        l->setObjectName(QStringLiteral("Label%1").arg(m_labels.size() + 1));
        l->setAlignment(Qt::AlignCenter);
        root->addWidget(l);
        m_labels << l;
    }
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Coordonnées du revendeur"));
    Memo1->setReadOnly(true);
    const QString about = readText(ctx.dataFile(QStringLiteral("about.txt")));
    // A file that holds only spaces or line breaks is not empty, so it is shown as it is instead
    // of the built-in text.
    Memo1->setPlainText(about.isEmpty() ? builtInText() : about);
    // Selecting all, then aligning, centres every paragraph; moving to the start clears the
    // selection and shows the top of the text.
    Memo1->selectAll();
    Memo1->setAlignment(Qt::AlignCenter);
    Memo1->moveCursor(QTextCursor::Start);
    root->addWidget(Memo1, 1);
    btntelemaintenance = new QPushButton(QStringLiteral("Télémaintenance"), this);
    btntelemaintenance->setObjectName(QStringLiteral("btntelemaintenance"));
    btntelemaintenance->setAccessibleName(QStringLiteral("Lancer la télémaintenance"));
    btntelemaintenance->setFocusPolicy(Qt::NoFocus);
    root->addWidget(btntelemaintenance, 0, Qt::AlignHCenter);

    connect(btnclose, &QPushButton::clicked, this, &QDialog::accept);
    // A failure to start is only reported; the help screen stays open, and nothing ends the till.
    connect(btntelemaintenance, &QPushButton::clicked, this, [this] {
        try {
            OutsideProgram::start(OutsideProgram::remoteSupport(), m_ctx.DefaultPath);
        } catch (const UserError& e) {
            Prompt::current().inform(e.text());
        }
    });
}

void Taidefmx::showEvent(QShowEvent* e) {
    const qreal s = DesignScale::factor(this);
    const auto px = [s](qreal v) { return QString::number(DesignScale::px(v, s)); };
    // The style sheet is rebuilt at each showing from the scale factor. One font size, 16 ×
    // fontPixels design pixels, serves the labels, the text and the button, and buttons are at
    // least one finger size tall.
    setStyleSheet(QStringLiteral("#Taidefmx { background: %1; border: 2px solid %2; }"
                                 "QLabel { font-family: Arial; font-size: %3px; font-weight: bold; }"
                                 "QTextEdit { font-family: Arial; font-size: %3px; font-weight: bold; }"
                                 "QPushButton { font-family: Arial; font-size: %3px; font-weight: bold;"
                                 " background: white; border: 2px solid %2; border-radius: %4px;"
                                 " min-height: %5px; padding: 0 %6px; }"
                                 "QPushButton:pressed { background: #ccc; }")
                      .arg(TouchStyle::css(m_ctx.couleurfond), TouchStyle::css(m_ctx.couleurbordure),
                           px(16 * DesignScale::fontPixels), px(8), px(TouchStyle::fingerSize), px(24)));
    const int finger = DesignScale::px(TouchStyle::fingerSize, s);
    btnclose->setFixedSize(finger, finger);
    // When the skin gave an icon, it fills the button less 4 px, leaving 2 px on each side.
    if (!btnclose->icon().isNull()) btnclose->setIconSize(btnclose->size() - QSize(4, 4));
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * DesignScale::px(12, s));
    resize(DesignScale::fit(this, {640, 480}));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

} // namespace qor
