// Draws the splash bitmap at build time and writes it as a PNG in a C++
// source: make_splash_image OUT.cpp

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  // Wrong arguments end with 2, a failed encoding or write with 1, so a build step can stop on
  // either.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_splash_image OUT.cpp\n");
    return 2;
  }
  // Qt needs the application object before fonts can be used for the text below.
  QGuiApplication app(argc, argv);
  constexpr int kWidth = 480;
  constexpr int kHeight = 280;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(14, 30, 58));
  sky.setColorAt(1, QColor(9, 72, 92));
  // A new QImage has undefined pixels, so this fill has to cover the whole area before translucent
  // colours are blended over it.
  painter.fillRect(image.rect(), sky);

  // A faint price grid, then a rising day's line with its shade.
  painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
  for (int x = 0; x <= kWidth; x += 40) painter.drawLine(x, 0, x, kHeight);
  for (int y = 0; y <= kHeight; y += 40) painter.drawLine(0, y, kWidth, y);
  // The x values step by 40 and so fall on the grid's vertical lines. As y grows downwards, going
  // from 236 to 118 draws a rise.
  const QPointF points[] = {{0, 236}, {40, 228}, {80, 238}, {120, 214}, {160, 222}, {200, 196}, {240, 204},
                            {280, 176}, {320, 184}, {360, 150}, {400, 160}, {440, 128}, {480, 118}};
  QPainterPath line;
  line.moveTo(points[0]);
  for (const QPointF& p : points) line.lineTo(p);
  // The shade is a copy, so its closing edges along the bottom and sides are filled but not
  // stroked with the line.
  QPainterPath shade = line;
  shade.lineTo(kWidth, kHeight);
  shade.lineTo(0, kHeight);
  shade.closeSubpath();
  QLinearGradient fill(0, 110, 0, kHeight);
  fill.setColorAt(0, QColor(64, 200, 160, 110));
  fill.setColorAt(1, QColor(64, 200, 160, 0));
  painter.fillPath(shade, fill);
  painter.setPen(QPen(QColor(96, 230, 180), 2.5));
  painter.drawPath(line);

  QFont name(QStringLiteral("DejaVu Sans"));
  name.setPixelSize(40);
  name.setBold(true);
  painter.setFont(name);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 48, kWidth, 56), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Velmont Tickora"));
  QFont line2(QStringLiteral("DejaVu Sans"));
  line2.setPixelSize(15);
  painter.setFont(line2);
  painter.setPen(QColor(190, 214, 230));
  painter.drawText(QRect(0, 104, kWidth, 24), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("Real-time quotes  \u00b7  Hong Kong  \u00b7  Taiwan"));
  painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
  // A one pixel outline reaches one pixel past the rectangle's width and height, so both are cut
  // by one to keep the right and bottom edges inside the image.
  painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
  // The painter has to let go of the image before it is saved.
  painter.end();

  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return 1;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  // A const object at namespace scope is local to its source unless declared extern, and other
  // sources could not link to it.
  out << "// The splash bitmap as a PNG, drawn by make_splash_image.\n#include <cstddef>\n\nnamespace qelframes {\n"
         "extern const unsigned char kSplashPng[] = {";
  for (int i = 0; i < png.size(); ++i) {
    // The inner cast keeps bytes above 127 positive, so 0x89 is written as 137. The outer one
    // makes the stream print a number and not a character.
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(static_cast<unsigned char>(png[i])) << ',';
  }
  out << "\n};\nextern const std::size_t kSplashPngSize = sizeof kSplashPng;\n}  // namespace qelframes\n";
  // Closing flushes the last bytes, so a failed write shows in the stream state tested next.
  out.close();
  return out ? 0 : 1;
}
