/*
 * Pins down when PictureUtil::isPickerPicture accepts a list of chosen paths: exactly one path,
 * judged by how its text ends, without regard to case. The rows create no files, so the verdict
 * can't depend on content.
 */
#include "utils/picture_util.h"

#include <QTest>

class TestPictureUtil : public QObject {
    Q_OBJECT
private slots:
    void isPickerPicture_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<bool>("picture");
        // An empty list has to be rejected before a first path is read.
        QTest::newRow("cancelled") << QStringList{} << false;
        QTest::newRow("two files") << QStringList{"/p/a.png", "/p/b.png"} << false;
        QTest::newRow("empty path") << QStringList{""} << false;
        QTest::newRow("png") << QStringList{"/p/photo.png"} << true;
        QTest::newRow("upper-case PNG") << QStringList{"/p/photo.PNG"} << true;
        QTest::newRow("jpg") << QStringList{"/p/photo.jpg"} << true;
        QTest::newRow("jpeg") << QStringList{"/p/photo.jpeg"} << true;
        QTest::newRow("upper-case JPEG") << QStringList{"C:\\p\\PHOTO.JPEG"} << true;
        QTest::newRow("gif") << QStringList{"/p/photo.gif"} << false;
        QTest::newRow("webp") << QStringList{"/p/photo.webp"} << false;
        // The dot matters for jpeg but not for png: scanpng passes, while scanjpeg in the next row
        // fails.
        QTest::newRow("no extension but ends in png") << QStringList{"/p/scanpng"} << true;
        QTest::newRow("ends in jpeg without dot") << QStringList{"/p/scanjpeg"} << false;
        QTest::newRow("png folder, text file") << QStringList{"/png/notes.txt"} << false;
    }
    void isPickerPicture()
    {
        QFETCH(QStringList, chosen);
        QFETCH(bool, picture);
        QCOMPARE(PictureUtil::isPickerPicture(chosen), picture);
    }
};

QTEST_GUILESS_MAIN(TestPictureUtil)
#include "test_picture_util.moc"
