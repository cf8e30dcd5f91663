/*
 * Shows the program's message boxes and text-entry boxes with Qt, translating the Dialogues
 * enumerations into QMessageBox icons and buttons with French labels. Both boxes are modal and run
 * through exec(). Both are centred on the parent only once it is visible and not minimised, and
 * both pass through titreEntier before showing. The entry box stays open until its verification
 * accepts the text; it shows each refusal in red inside itself and grows to fit that text.
 */
#include "frame/ui/dialoguesqt.h"

#include "common/ui/fenetres.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QMessageBox::StandardButton bouton(Dialogues::Reponse r) {
    switch (r) {
    case Dialogues::Reponse::Ok:
        return QMessageBox::Ok;
    case Dialogues::Reponse::Annuler:
        return QMessageBox::Cancel;
    case Dialogues::Reponse::Oui:
        return QMessageBox::Yes;
    case Dialogues::Reponse::Non:
        return QMessageBox::No;
    }
    // Reached only for a value outside the enumeration.
    return QMessageBox::Ok;
}
// The window a box is centred on: the main window once it is shown; before that (during
// start-up) none, so that the box is centred on the screen rather than on a window not yet
// placed.
QWidget* centrerSur(QWidget* parent) {
    return parent && parent->isVisible() && !parent->isMinimized() ? parent : nullptr;
}

// A box shown grows to read a text it wraps whole: as wide as its longest word, as high as its
// lines at that width (a window's layout would give it the height of one line).
void agrandirPourLesTextes(QWidget& boite) {
    QLayout* l = boite.layout();
    // Activating first makes the layout's sizes include a refusal label that was just shown. The
    // larger of the current and needed sizes is kept, so the box grows and never shrinks.
    l->activate();
    const int largeur = std::max(boite.width(), l->totalMinimumSize().width());
    const int hauteur =
        std::max(boite.height(), l->hasHeightForWidth() ? l->totalHeightForWidth(largeur)
                                                        : l->totalMinimumSize().height());
    boite.resize(largeur, hauteur);
}
} // namespace

Dialogues::Reponse DialoguesQt::message(const QString& texte, const QString& titre, Boutons boutons,
                                        Icone icone, Reponse parDefaut) {
    QMessageBox boite(centrerSur(parent_));
    boite.setWindowTitle(titre);
    boite.setText(texte);
    switch (icone) {
    case Icone::Aucune:
        boite.setIcon(QMessageBox::NoIcon);
        break;
    case Icone::Information:
        boite.setIcon(QMessageBox::Information);
        break;
    case Icone::Question:
        boite.setIcon(QMessageBox::Question);
        break;
    case Icone::Avertissement:
        boite.setIcon(QMessageBox::Warning);
        break;
    case Icone::Arret:
        boite.setIcon(QMessageBox::Critical);
        break;
    }
    switch (boutons) {
    case Boutons::Ok:
        boite.setStandardButtons(QMessageBox::Ok);
        break;
    case Boutons::OuiNon:
        boite.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // The labels are set after setStandardButtons, because button() finds only the buttons the
        // box already has.
        boite.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
        boite.button(QMessageBox::No)->setText(QStringLiteral("Non"));
        break;
    case Boutons::OkAnnuler:
        boite.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        boite.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
        break;
    }
    boite.setDefaultButton(bouton(parDefaut));
    titreEntier(&boite, parent_);
    switch (boite.exec()) {
    case QMessageBox::Yes:
        return Reponse::Oui;
    case QMessageBox::No:
        return Reponse::Non;
    case QMessageBox::Cancel:
        return Reponse::Annuler;
    default:
        // Covers any other result, such as a box closed by its window. A yes/no box then answers
        // Non, an OK/cancel box closed without a click answers Annuler, and anything else answers
        // Ok.
        return boutons == Boutons::OuiNon ? Reponse::Non
               : boutons == Boutons::OkAnnuler && boite.clickedButton() == nullptr
                   ? Reponse::Annuler
                   : Reponse::Ok;
    }
}

std::optional<QString> DialoguesQt::saisie(const QString& invite, const QString& titre,
                                           const QString& defaut,
                                           const Verification& verification) {
    QDialog boite(centrerSur(parent_));
    boite.setObjectName(QStringLiteral("boiteSaisie"));
    boite.setWindowTitle(titre);
    // Every widget is parented to the stack box, so all of them are deleted with it when the
    // function returns.
    auto* disposition = new QVBoxLayout(&boite);
    auto* question = new QLabel(invite, &boite);
    question->setWordWrap(true);
    auto* texte = new QLineEdit(defaut, &boite);
    texte->setObjectName(QStringLiteral("texteSaisi"));
    question->setBuddy(texte);
    // The reason a text is refused, shown in the box itself.
    auto* refus = new QLabel(&boite);
    refus->setObjectName(QStringLiteral("refus"));
    refus->setWordWrap(true);
    QPalette rouge = refus->palette();
    rouge.setColor(QPalette::WindowText, QColor(180, 0, 0));
    refus->setPalette(rouge);
    refus->hide();
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &boite);
    boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    disposition->addWidget(question);
    disposition->addWidget(texte);
    disposition->addWidget(refus);
    disposition->addWidget(boutons);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &boite, &QDialog::reject);
    // OK runs the verification, and the box closes only on an empty reason or when there is no
    // verification. On a refusal the box stays open with the reason shown, and the text is
    // selected again so that typing replaces it. Capturing by reference is sound because exec()
    // returns before the locals go.
    QObject::connect(boutons, &QDialogButtonBox::accepted, &boite, [&] {
        const QString raison = verification ? verification(texte->text()) : QString();
        if (raison.isEmpty()) {
            boite.accept();
            return;
        }
        refus->setText(raison);
        refus->show();
        agrandirPourLesTextes(boite);
        texte->setFocus();
        texte->selectAll();
    });
    // The default text starts selected, so the first keystroke replaces it.
    texte->selectAll();
    titreEntier(&boite, parent_);
    // Cancel, Escape or closing the window gives no text. An accepted box returns only text its
    // verification let through.
    if (boite.exec() != QDialog::Accepted)
        return std::nullopt;
    return texte->text();
}
