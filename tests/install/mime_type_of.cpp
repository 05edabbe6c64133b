// Prints the MIME type the desktop's database gives each file, by name and
// content, one "file: type" line each. Run with XDG_DATA_DIRS pointing at
// the share folder to check.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QMimeDatabase db;
    const QStringList files = app.arguments().mid(1);
    for (const QString& file : files) out << file << ": " << db.mimeTypeForFile(file).name() << "\n";
    return 0;
}
