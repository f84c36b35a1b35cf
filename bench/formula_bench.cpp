#include <benchmark/benchmark.h>

#include <string>

#include "formula/formula.h"
#include "runtime/program.h"
#include "screen/scripted.h"
#include "worksheet/compute.h"
#include "worksheet/worksheet.h"

namespace {

// Each call gets a fresh scratch copy, as ComputeCell hands over.
void Evaluate(benchmark::State& state, const ShortString& formula) {
  for (auto _ : state) {
    ShortString text = formula;
    Number value;
    int errorPos;
    EvaluateFormula(text, value, errorPos);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(errorPos);
  }
}

void BM_EvaluateTypical(benchmark::State& state) { Evaluate(state, "3*(     5+2)+(     1)"); }
BENCHMARK(BM_EvaluateTypical);

void BM_EvaluateDeepest(benchmark::State& state) { Evaluate(state, ShortString(std::string(254, '(') + "1")); }
BENCHMARK(BM_EvaluateDeepest);

// The sample equations over all six rows, no delay and no pause.
void BM_ComputeAll(benchmark::State& state) {
  ScriptedTerminal term;
  RunProgram([&] {
    InitScreen(term);
    InitWorksheet();
    DrawWorksheet();
    for (auto _ : state) ComputeAll();
  });
}
BENCHMARK(BM_ComputeAll);

}  // namespace
