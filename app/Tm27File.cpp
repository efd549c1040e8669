#include "Tm27File.h"

#include <lumetra/LumetraVersion.h>
#include <lumetra/spectral/Spectrum.h>

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

bool writeTm27(const QString &path, const Lumetra::Spectrum &spectrum, const QString &description,
               const QString &quantity, QString &problem)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        problem = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // Every number in the shortest form that reads back to the same double.
    auto number = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("IESTM2714"));
    xml.writeDefaultNamespace(QStringLiteral("iestm2714"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("Header"));
    xml.writeTextElement(QStringLiteral("Manufacturer"), QStringLiteral("unknown"));
    xml.writeTextElement(QStringLiteral("CatalogNumber"), QStringLiteral("unknown"));
    xml.writeTextElement(QStringLiteral("Description"), description);
    xml.writeTextElement(QStringLiteral("FileCreator"), QStringLiteral("lumetra " LUMETRA_VERSION_STRING));
    xml.writeTextElement(QStringLiteral("DocumentCreationDate"),
                         QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate));
    xml.writeEndElement(); // Header
    xml.writeStartElement(QStringLiteral("SpectralDistribution"));
    xml.writeTextElement(QStringLiteral("SpectralQuantity"), quantity);
    const QVector<double> a = spectrum.data();
    const int n = std::min(spectrum.length(), a.size());
    for (int i = 0; i < n; ++i) {
        xml.writeStartElement(QStringLiteral("SpectralData"));
        xml.writeAttribute(QStringLiteral("wavelength"), number(spectrum.start() + i * spectrum.delta()));
        xml.writeCharacters(number(a.at(i)));
        xml.writeEndElement();
    }
    xml.writeEndElement(); // SpectralDistribution
    xml.writeEndElement(); // IESTM2714
    xml.writeEndDocument();
    if (xml.hasError() || !file.commit()) {
        problem = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
