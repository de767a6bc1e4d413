#pragma once
// What tool placement asks of a tool kind beyond the drawing-tool contract:
// how many points it is placed with and whether a chart may hold more than
// one of it. Kinds that do not implement it are two-point, many per chart.
namespace mivo {

class IToolPlacementInfo {
public:
  virtual ~IToolPlacementInfo() = default;
  virtual int PointCount() const = 0;
  virtual bool AllowsMultiple() const = 0;
};

}  // namespace mivo
