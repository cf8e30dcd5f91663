#pragma once

#include <QFont>
#include <QLabel>

// A label whose text is read whole: drawn smaller, down to half the label's own size, when it
// would not fit (a total of a billion, a long description, a long notice). A label that wraps
// breaks its lines between words, and inside a word longer than a line. A text that would not
// fit even at half size (a description of hundreds of letters) ends with "…" and is whole in
// the label's tooltip. text() is always the whole text, as assistive technology reads it.
class LabelEntier : public QLabel {
    Q_OBJECT
    // What is drawn and in which font, for the checks of the screens.
    Q_PROPERTY(QFont policeAffichee READ policeAffichee)
    Q_PROPERTY(QString texteAffiche READ texteAffiche)
  public:
    LabelEntier(const QString& nom, const QString& texte, QWidget* parent);

    QFont policeAffichee() const { return ajustement().police; }
    QString texteAffiche() const { return ajustement().texte; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    // The text as drawn for one text, font, place and flags.
    struct Ajustement {
        QString source;
        QFont base;
        QRect zone;
        int drapeaux = -1;
        QFont police;
        QString texte;
    };
    const Ajustement& ajustement() const;
    bool tient(const QFont& police, const QString& texte) const;

    mutable Ajustement ajustement_;
};
