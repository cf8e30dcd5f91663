/*
 * Drives a Caisse from short text steps for register tests: MagasinCaisse opens a test shop
 * holding seven articles, caisse() gives a till with its ticket already open, and jouer turns one
 * step into one till call. jouerTout plays steps in order and reports the first that fails, or
 * returns empty when all pass.
 */
#include "sequencecaisse.h"

MagasinCaisse::MagasinCaisse() {
    exiger(b.ouvrir(), "ouverture de la boutique");
    exiger(b.sql("INSERT INTO ARTICLES (CodeArticle, libelle, PrixVenteTTC, tauxTVAvente, EnStock) "
                 "VALUES ('A40', 'Veste ', 40, 20, 5), ('B1055', 'Livre ', 10.55, 5.5, 5), "
                 "('C7990', 'Manteau ', 79.90, 20, 5), ('D10', 'Masque ', 10, 10, 5), ('E10', "
                 "'Revue ', 10, 5.5, 5), ('F10', 'Foulard ', 10, 20, 5), ('CENT', 'Bouton ', "
                 "0.01, 20, 5)"),
           "articles");
}

Caisse MagasinCaisse::caisse(const QString& numero) {
    Caisse c(b.bdd, b.cle, numero, 1);
    exiger(c.ouvrirTicket(), "ticket ouvert");
    return c;
}

QString jouer(Caisse& c, const QString& etape) {
    const QString mot = etape.section(u' ', 0, 0);
    // The rest of the step is the amount or percentage; a step with no second word gives 0.
    const double v = etape.section(u' ', 1).toDouble();
    auto raison = [](const auto& r) { return r ? QString() : r.raison(); };
    if (mot == QStringLiteral("qt")) {
        c.fixerQuantite(*Quantite::depuisDouble(v));
        return {};
    }
    if (mot == QStringLiteral("solde"))
        return raison(c.prixSolde(Montant::depuisDouble(v)));
    if (mot == QStringLiteral("dernier"))
        return raison(c.remiseSurDernier(v));
    if (mot == QStringLiteral("euros"))
        return raison(c.remiseEnEuros(Montant::depuisDouble(v)));
    if (mot == QStringLiteral("total"))
        return raison(c.remiseSurTotal(v));
    if (mots::paiements().contains(mot))
        return raison(c.payer(mot, Montant::depuisDouble(v)));
    // Any other step is read whole as a code and sold once, if it names an article.
    const Resultat<Caisse::Lecture> l = c.lire(etape);
    if (!l || !l->article)
        return QStringLiteral("pas un article : ") + etape;
    return raison(c.vendre(*l->article));
}

QString jouerTout(Caisse& c, const QStringList& etapes) {
    for (const QString& etape : etapes)
        if (const QString r = jouer(c, etape); !r.isEmpty())
            return etape + QStringLiteral(" : ") + r;
    return {};
}
