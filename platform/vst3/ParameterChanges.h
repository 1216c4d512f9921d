#pragma once

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <memory>
#include <vector>

namespace Steinberg::Vst {

/**
    The points of one parameter within one processing call, in time order, with room for
    kCapacity points fixed when it is made. A point at an offset that the queue holds already
    replaces that point's value; a later point that finds the queue full replaces the last
    one (its final value counts), an earlier one is refused.
*/
class ParameterValueQueue : public IParamValueQueue
{
public:
    static constexpr int32 kCapacity = 16;

    ParameterValueQueue();
    virtual ~ParameterValueQueue();

    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return count; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& value) override;
    tresult PLUGIN_API addPoint (int32 sampleOffset, ParamValue value, int32& index) override;

    /** Empties the queue and gives it to a parameter. */
    void reset (ParamID parameter) noexcept;

    DECLARE_FUNKNOWN_METHODS

private:
    struct Point
    {
        int32 offset;
        ParamValue value;
    };

    ParamID id = 0;
    Point points[kCapacity] {};
    int32 count = 0;
};

/**
    The parameter changes of one processing call: one queue per changed parameter, from a set
    of queues made when it is made, so that filling it never allocates. A parameter that finds
    no queue left is refused.
*/
class ParameterChanges : public IParameterChanges
{
public:
    explicit ParameterChanges (int32 maxParameters = 0);
    virtual ~ParameterChanges();

    /** Makes room for that many changed parameters; the changes held are dropped. Not for the
        render thread. */
    void setMaxParameters (int32 maxParameters);

    int32 PLUGIN_API getParameterCount() override { return used; }
    IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
    IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) override;

    /** Empties every queue; the queues stay. */
    void clearQueue() noexcept { used = 0; }

    DECLARE_FUNKNOWN_METHODS

private:
    std::vector<std::unique_ptr<ParameterValueQueue>> queues;
    int32 used = 0;
};

} // namespace Steinberg::Vst
