// Voltage inputs of a model board that read as a healthy board's rails.
#pragma once

#include <string>

#include "emu/board.h"
#include "models/model_table.h"

namespace emu_models {

// Rewrites the voltage inputs the model reads, in the Super I/O's folder and
// the embedded controller's hwmon folder (empty: the board has none), so
// that each rail, as the model's divider resistors scale it, lies near its
// nominal value. Call after the sensor devices are in place.
void writePlausibleVoltages(const emu::Board& board, const models::ModelRow& row, const std::string& sioFolder,
                            const std::string& ecFolder);

}  // namespace emu_models
