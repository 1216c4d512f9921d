#pragma once

#include <AAX.h>

class AAX_IComponentDescriptor;
class AAX_IEffectDescriptor;

/** Fills the effect: its name, category and algorithm component. */
AAX_Result Ponteva_GetPlugInDescription (AAX_IEffectDescriptor& descriptor);

/** Fills the algorithm component: the fields of the algorithm context and the stems. */
void Ponteva_DescribeAlgorithmComponent (AAX_IComponentDescriptor& component);
