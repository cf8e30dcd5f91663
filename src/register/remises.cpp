#include "register/remises.h"

#include "common/formats.h"
#include "common/journalisation.h"
#include "register/motscaisse.h"
#include "register/totauxticket.h"
#include "register/tvapartaux.h"

#include <cmath>

namespace remises {

namespace {
QString rien() {
    return QStringLiteral(" : rien n'est enregistré.");
}

Echec sansArticle() {
    return echec(refusCaisse::remiseSansArticle());
}

// The VAT of a discount of `montant` on an article's line: at the line's rate, or, for a line
// recorded before lines kept their rate, at its share of VAT.
Montant tvaSurLigne(Montant montant, const LigneTicket& article) {
    if (article.taux)
        return montant.tvaContenue(*article.taux).arrondiCentime();
    return montant.proportion(article.tva, article.prix).arrondiCentime();
}

// A discount of `montant` (to the cent) on the last article `a`.
Remise surArticle(const QString& mot, const QString& code, Montant montant, const ArticleRemise& a,
                  const QList<LigneTicket>& lignes) {
    Remise r;
    r.mot = mot;
    r.montant = montant;
    r.tva = tvaSurLigne(montant, a.ligne);
    r.base = a.prix;
    r.totalTicket = totaliser(lignes).totalTtc;
    r.libelle = a.ligne.libelle.toString();
    r.lignes << NouvelleLigne{code,         r.montant, r.tva, Quantite::unites(1),
                              a.ligne.taux, a.ligne.id};
    return r;
}

// `montant` (whole cents) shared in proportion to `poids` (their sum above zero), in whole
// cents that add up to it exactly: each share is its exact proportion rounded down or up to the
// cent, the cents left going to the largest fractions (the first ones on a tie). So no share
// goes past its weight, nor changes its sign, and the rounding never piles up on one share.
QList<Montant> repartir(Montant montant, const QList<Montant>& poids) {
    using Large = __int128;
    constexpr std::int64_t centime = Montant::echelle / 100;
    Large total = 0;
    for (const Montant& p : poids)
        total += p.dixMilliemes();
    // Each exact share in hundredths of a cent: montant × poids / total, kept as a fraction.
    QList<std::int64_t> parts;
    QList<Large> restes; // what the share rounded down leaves, over total × centime
    std::int64_t reparti = 0;
    for (const Montant& p : poids) {
        const Large n = Large(montant.dixMilliemes()) * p.dixMilliemes();
        const Large d = total * centime;
        Large q = n / d;
        if (n % d != 0 && (n < 0) != (d < 0))
            --q; // rounded down, also below zero
        parts << std::int64_t(q) * centime;
        restes << n - q * d;
        reparti += std::int64_t(q) * centime;
    }
    for (std::int64_t reste = (montant.dixMilliemes() - reparti) / centime; reste > 0; --reste) {
        qsizetype plus = -1;
        for (qsizetype i = 0; i < restes.size(); ++i)
            if (restes[i] > 0 && (plus < 0 || restes[i] > restes[plus]))
                plus = i;
        if (plus < 0)
            break;
        parts[plus] += centime;
        restes[plus] = 0;
    }
    QList<Montant> montants;
    for (std::int64_t p : parts)
        montants << Montant::depuisDixMilliemes(p);
    return montants;
}

// A discount of `montant` (to the cent, below zero) on the whole ticket: one line per VAT rate,
// each rate's share in proportion to its amount.
Remise surTicket(const QString& mot, const QString& code, Montant montant, Montant total,
                 const QList<LigneTicket>& lignes) {
    Remise r;
    r.mot = mot;
    r.montant = montant;
    r.base = total;
    r.totalTicket = total;
    QList<TotalTaux> taux;
    QList<Montant> poids;
    for (const TotalTaux& t : totauxParTaux(lignes))
        if (!t.ttc.estNul()) {
            taux << t;
            poids << t.ttc;
        }
    const QList<Montant> parts = repartir(montant, poids);
    for (qsizetype i = 0; i < taux.size(); ++i) {
        const TotalTaux& t = taux[i];
        const Montant part = parts[i];
        if (part.estNul())
            continue;
        NouvelleLigne l{code, part, {}, Quantite::unites(1), std::nullopt, std::nullopt};
        if (t.taux == kTauxInconnu) {
            // Lines sold before lines kept their rate: their own share of VAT.
            l.tva = part.proportion(t.tva, t.ttc).arrondiCentime();
        } else {
            l.tva = part.tvaContenue(t.taux).arrondiCentime();
            l.taux = t.taux;
        }
        r.tva += l.tva;
        r.lignes << l;
    }
    return r;
}

// The ticket's total that a discount on the ticket acts on; refused when there is nothing to
// discount (no article, or returns worth more than the sales).
Resultat<Montant> totalRemisable(const QList<LigneTicket>& lignes) {
    if (!dernierArticle(lignes))
        return sansArticle();
    const Montant total = totaliser(lignes).totalTtc;
    if (total <= Montant())
        return echec(QStringLiteral("Le total du ticket est de %1 : il n'y a rien à remiser")
                         .arg(formatEuros(total)) +
                     rien());
    return total;
}

// A rate typed for a percentage discount: above 0, at most 100.
Resultat<> pourcentageAdmis(double pourcent) {
    if (!std::isfinite(pourcent) || pourcent < 0)
        return echec(QStringLiteral("Un pourcentage de remise ne peut pas être négatif") + rien());
    if (pourcent == 0)
        return echec(QStringLiteral("Une remise de 0 % ne change rien") + rien());
    if (pourcent > 100)
        return echec(QStringLiteral("Une remise ne peut pas dépasser 100 %") + rien());
    return {};
}

QString codePourcentage(const QString& mot, double pourcent) {
    return mot + u' ' + nombreCourt(pourcent) + QStringLiteral(" %");
}
} // namespace

std::optional<ArticleRemise> dernierArticle(const QList<LigneTicket>& lignes) {
    for (qsizetype i = lignes.size() - 1; i >= 0; --i) {
        const LigneTicket& l = lignes[i];
        if (!l.estPrixee() || mots::estRemise(l.codeArticle))
            continue;
        ArticleRemise a{l, l.prix, l.tva};
        for (qsizetype j = i + 1; j < lignes.size(); ++j)
            if (lignes[j].remisee == l.id && l.id != 0) {
                a.prix += lignes[j].prix;
                a.tva += lignes[j].tva;
            }
        return a;
    }
    return std::nullopt;
}

Resultat<Remise> prixSolde(const QList<LigneTicket>& lignes, Montant nouveauPrix) {
    const std::optional<ArticleRemise> a = dernierArticle(lignes);
    if (!a)
        return sansArticle();
    if (nouveauPrix < Montant())
        return echec(QStringLiteral("Un prix ne peut pas être négatif") + rien());
    const Montant actuel = a->prix;
    const Montant absolu = actuel < Montant() ? -actuel : actuel;
    if (absolu.estNul())
        return echec(QStringLiteral("Le dernier article est déjà à 0,00 €") + rien());
    const Montant prix = nouveauPrix.arrondiCentime();
    if (prix > absolu)
        return echec(QStringLiteral("Le nouveau prix (%1) dépasse le prix du dernier article "
                                    "(%2)")
                         .arg(formatEuros(prix), formatEuros(absolu)) +
                     rien());
    if (prix == absolu)
        return echec(QStringLiteral("Le dernier article est déjà à %1").arg(formatEuros(prix)) +
                     rien());
    // A returned article (a negative line) is refunded at the new price.
    const Montant cible = actuel < Montant() ? -prix : prix;
    Remise r = surArticle(mots::prixRemise(), mots::remise(), cible - actuel, *a, lignes);
    r.prixAZero = prix.estNul();
    return r;
}

Resultat<Remise> surDernier(const QList<LigneTicket>& lignes, double pourcent) {
    const std::optional<ArticleRemise> a = dernierArticle(lignes);
    if (!a)
        return sansArticle();
    if (Resultat<> admis = pourcentageAdmis(pourcent); !admis)
        return admis.echec();
    if (a->prix.estNul())
        return echec(QStringLiteral("Le dernier article est déjà à 0,00 €") + rien());
    const Montant montant = -a->prix.pourcentage(pourcent).arrondiCentime();
    if (montant.estNul())
        return echec(QStringLiteral("%1 % de %2 font moins d'un centime")
                         .arg(nombreCourt(pourcent), formatEuros(a->prix)) +
                     rien());
    return surArticle(mots::remiseSurArticle(), codePourcentage(mots::remiseSurArticle(), pourcent),
                      montant, *a, lignes);
}

Resultat<Remise> enEuros(const QList<LigneTicket>& lignes, Montant montant) {
    const Resultat<Montant> total = totalRemisable(lignes);
    if (!total)
        return total.echec();
    if (montant < Montant())
        return echec(QStringLiteral("Une remise ne peut pas être négative") + rien());
    const Montant arrondi = montant.arrondiCentime();
    if (arrondi.estNul())
        return echec(QStringLiteral("Une remise de 0,00 € ne change rien") + rien());
    if (arrondi > *total)
        return echec(QStringLiteral("La remise (%1) dépasse le total du ticket (%2)")
                         .arg(formatEuros(arrondi), formatEuros(*total)) +
                     rien());
    return surTicket(mots::remiseExceptionnelle(), mots::remise(), -arrondi, *total, lignes);
}

Resultat<Remise> surTotal(const QList<LigneTicket>& lignes, double pourcent) {
    const Resultat<Montant> total = totalRemisable(lignes);
    if (!total)
        return total.echec();
    if (Resultat<> admis = pourcentageAdmis(pourcent); !admis)
        return admis.echec();
    const Montant montant = -total->pourcentage(pourcent).arrondiCentime();
    if (montant.estNul())
        return echec(QStringLiteral("%1 % de %2 font moins d'un centime")
                         .arg(nombreCourt(pourcent), formatEuros(*total)) +
                     rien());
    return surTicket(mots::remiseSurSousTotal(),
                     codePourcentage(mots::remiseSurSousTotal(), pourcent), montant, *total,
                     lignes);
}

Reglage reglageSeuil() {
    return {QStringLiteral("systeme"), QStringLiteral("Remise a confirmer"), QStringLiteral("50")};
}

double seuil(const Reglages& reglages) {
    const QString lu = reglages.lire(reglageSeuil()).trimmed();
    bool ok = false;
    const double s = QString(lu).replace(u',', u'.').toDouble(&ok);
    if (ok && std::isfinite(s) && s >= 0 && s <= 100)
        return s;
    consigner(Resultat<>(echec(QStringLiteral("le réglage « Remise a confirmer » (« %1 ») n'est "
                                              "pas un pourcentage de 0 à 100 : la caisse "
                                              "demande confirmation au-delà de 50 %")
                                   .arg(lu.left(40)))),
              QStringLiteral("seuil des remises"));
    return 50;
}

bool aConfirmer(const Remise& r, double seuil) {
    if (r.prixAZero)
        return true;
    const Montant remise = r.montant < Montant() ? -r.montant : r.montant;
    const Montant total = r.totalTicket < Montant() ? -r.totalTicket : r.totalTicket;
    // (in exact amounts: remise / total > seuil %)
    return total.estNul() || remise > total.pourcentage(seuil);
}

QString question(const Remise& r) {
    if (r.prixAZero && r.base < Montant())
        return QStringLiteral("Le retour de « %1 » passe à 0,00 € au lieu de %2 : rien ne sera "
                              "remboursé. Enregistrer ce prix ?")
            .arg(r.libelle.trimmed().left(60), formatEuros(-r.base));
    if (r.prixAZero)
        return QStringLiteral("« %1 » passe à 0,00 € au lieu de %2 : il est offert. Enregistrer "
                              "cette remise ?")
            .arg(r.libelle.trimmed().left(60), formatEuros(r.base));
    const Montant remise = r.montant < Montant() ? -r.montant : r.montant;
    const Montant total = r.totalTicket < Montant() ? -r.totalTicket : r.totalTicket;
    const QString part =
        total.estNul()
            ? QString()
            : QStringLiteral(", soit %1 % du ticket (%2)")
                  .arg(nombreCourt(std::round(remise.enDouble() / total.enDouble() * 1000) / 10),
                       formatEuros(total));
    return QStringLiteral("La remise de %1%2 est importante. L'enregistrer ?")
        .arg(formatEuros(remise), part);
}

} // namespace remises
