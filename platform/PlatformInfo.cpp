/*
 * Reports the simulated colour depth when nonzero, else the primary screen's, else 24; setting 0
 * ends the simulation.
 */
#include "platform/PlatformInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace kniga {
namespace {
int g_simulated = 0;
}

int ScreenColorBits() {
  if (g_simulated) return g_simulated;
  if (QGuiApplication::instance())
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->depth();
  return 24;
}

void SetSimulatedColorBits(int bits) { g_simulated = bits; }

}  // namespace kniga
